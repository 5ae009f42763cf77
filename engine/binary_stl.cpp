/*
 * Recognises a binary STL file by its size and streams its facets as text into a mesh include
 * file. ProbeBinaryStl consumes the header of a file it accepts, and TranslateBinaryStl reads on
 * from exactly there, so both need the same input with no read in between. When the probe refuses
 * after reading, the bytes stay in its peeked string, which PeekedInput can replay before the rest
 * of the input.
 */
#include "binary_stl.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <string_view>
#include <vector>

#include "mesh_include_file.h"
#include "stl_translation.h"

namespace tesslar {

namespace {

// Built from shifts, so the result doesn't depend on the machine's byte order: 00 00 80 3F gives
// 0x3F800000, which FloatAt turns into 1.0.
std::uint32_t LittleEndian32(const char* bytes) {
  const auto* b = reinterpret_cast<const unsigned char*>(bytes);
  return std::uint32_t{b[0]} | std::uint32_t{b[1]} << 8 | std::uint32_t{b[2]} << 16 |
         std::uint32_t{b[3]} << 24;
}

float FloatAt(const char* bytes) { return std::bit_cast<float>(LittleEndian32(bytes)); }

// The shortest decimal text that reads back as the same float, whatever the locale.
class Coordinate {
 public:
  explicit Coordinate(float value) {
    length_ = static_cast<std::size_t>(std::to_chars(text_, text_ + sizeof text_, value).ptr - text_);
  }
  // The view points into this object, so it must be used before the Coordinate is gone; a
  // temporary lasts until the end of the full expression.
  std::string_view text() const { return {text_, length_}; }

 private:
  char text_[32];
  std::size_t length_;
};

// Read may deliver less than asked, hence the loop; an end of file before size bytes throws.
void FillFrom(InputFile& input, char* buffer, std::size_t size, const std::string& path) {
  for (std::size_t got = 0; got < size;) {
    const std::size_t n = input.Read(buffer + got, size - got);
    if (n == 0) throw FileError(FileError::Access::Read, path, "Die Datei ist kürzer geworden");
    got += n;
  }
}

}  // namespace

std::int64_t BinaryStlFacetCount(const char* header, std::uint64_t fileSize) {
  // Widened to 64 bits so that the product below cannot wrap. A count of 2 needs 84 + 2 * 50 = 184
  // bytes exactly.
  const std::uint64_t count = LittleEndian32(header + 80);
  return fileSize == kBinaryStlHeaderSize + kBinaryStlFacetSize * count
             ? static_cast<std::int64_t>(count)
             : -1;
}

std::int64_t ProbeBinaryStl(InputFile& input, std::string& peeked) {
  const std::optional<std::uint64_t> size = input.Size();
  // Refuses before anything is read, leaving input and peeked untouched. The size comparison comes
  // first because the unsigned subtraction would wrap for a shorter file.
  if (!size || *size < kBinaryStlHeaderSize || (*size - kBinaryStlHeaderSize) % kBinaryStlFacetSize != 0) {
    return -1;
  }
  peeked.resize(kBinaryStlHeaderSize);
  std::size_t got = 0;
  while (got < peeked.size()) {
    const std::size_t n = input.Read(peeked.data() + got, peeked.size() - got);
    if (n == 0) break;
    got += n;
  }
  peeked.resize(got);
  if (got < kBinaryStlHeaderSize) return -1;
  const std::int64_t facets = BinaryStlFacetCount(peeked.data(), *size);
  if (facets >= 0) peeked.clear();
  return facets;
}

std::size_t PeekedInput::Read(char* buffer, std::size_t size) {
  // One call never mixes both sources: it may return fewer bytes than asked at the seam, and the
  // next call goes on with rest_.
  if (offset_ == peeked_.size()) return rest_.Read(buffer, size);
  const std::size_t n = std::min(size, peeked_.size() - offset_);
  std::copy_n(peeked_.data() + offset_, n, buffer);
  offset_ += n;
  return n;
}

std::int64_t TranslateBinaryStl(InputFile& input, std::int64_t facetCount,
                                const std::string& inputPath, const std::string& includePath,
                                std::int32_t meshNumber, RunCounters& counters,
                                RunObserver& observer, MeshSink& sink, MeshIncludeFile& include) {
  include.BeginMesh(meshNumber, 1);
  sink.AddMesh(meshNumber, 1, includePath);
  ++counters.Rows;
  counters.BytesRead += kBinaryStlHeaderSize;
  observer.ShowRowCount(counters.Rows);
  observer.ShowProgress(counters.BytesRead);
  observer.Refresh();

  constexpr std::int64_t kFacetsPerBlock = 4096;
  std::vector<char> block(kFacetsPerBlock * kBinaryStlFacetSize);
  std::int64_t dropped = 0;
  // The inner loop advances done. 10000 facets are read as 4096, 4096 and 1808; with none, the
  // mesh is still begun and ended.
  for (std::int64_t done = 0; done < facetCount;) {
    const std::int64_t facets = std::min(kFacetsPerBlock, facetCount - done);
    FillFrom(input, block.data(), static_cast<std::size_t>(facets) * kBinaryStlFacetSize, inputPath);
    for (std::int64_t f = 0; f < facets; ++f, ++done) {
      const char* const vertices = block.data() + f * kBinaryStlFacetSize + 12;  // normal dropped
      float xyz[9];
      bool finite = true;
      for (int i = 0; i < 9; ++i) {
        xyz[i] = FloatAt(vertices + 4 * i);
        finite = finite && std::isfinite(xyz[i]);
      }
      // Dropped facets count as rows and bytes too, so progress covers the whole file.
      ++counters.Rows;
      counters.BytesRead += kBinaryStlFacetSize;
      observer.ShowRowCount(counters.Rows);
      observer.ShowProgress(counters.BytesRead);
      // Decided once all nine numbers are known, so no triangle is begun and then abandoned.
      if (finite) {
        include.BeginTriangle();
        for (int v = 0; v < 3; ++v) {
          include.Vertex(Coordinate(xyz[3 * v]).text(), Coordinate(xyz[3 * v + 1]).text(),
                         Coordinate(xyz[3 * v + 2]).text(), v == 2);
        }
        include.EndTriangle();
        ++counters.Triangles;
        observer.ShowTriangleCount(counters.Triangles);
      } else {
        ++dropped;
      }
      observer.Refresh();
    }
  }
  include.EndMesh();
  return dropped;
}

std::string DroppedFacetsMessage(const std::string& inputPath, std::int64_t dropped) {
  return "Datei " + inputPath + ": " + std::to_string(dropped) +
         (dropped == 1 ? " Dreieck" : " Dreiecke") +
         " mit ungültigen Koordinaten (keine endliche Zahl) weggelassen";
}

}  // namespace tesslar
