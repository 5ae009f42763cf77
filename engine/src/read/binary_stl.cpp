#include "read/binary_stl.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <string_view>
#include <vector>

#include "facets/facet_color.h"
#include "read/input_faults.h"

namespace tesslar {

namespace {

std::uint32_t LittleEndian32(const char* bytes) {
  const auto* b = reinterpret_cast<const unsigned char*>(bytes);
  return std::uint32_t{b[0]} | std::uint32_t{b[1]} << 8 | std::uint32_t{b[2]} << 16 |
         std::uint32_t{b[3]} << 24;
}

float FloatAt(const char* bytes) { return std::bit_cast<float>(LittleEndian32(bytes)); }

}  // namespace

FloatText::FloatText(float value) {
  length_ = static_cast<std::size_t>(std::to_chars(text_, text_ + sizeof text_, value).ptr - text_);
}

std::array<float, 9> BinaryCorners(const char* record) {
  const char* const vertices = record + 12;  // the normal is dropped
  std::array<float, 9> values;
  for (std::size_t i = 0; i < values.size(); ++i) values[i] = FloatAt(vertices + 4 * i);
  return values;
}

void ReadBinaryRecords(InputFile& input, char* buffer, std::size_t size, const std::string& path) {
  for (std::size_t got = 0; got < size;) {
    const std::size_t n = input.Read(buffer + got, size - got);
    if (n == 0) throw FileError(FileError::Access::Read, path, "Die Datei ist kürzer geworden");
    got += n;
  }
}

namespace {

// The solid's name that many exporters put in the header, as "solid NAME" padded with
// blanks or NULs, up to a colour announcement; empty when the header starts otherwise.
std::string_view SolidNameInHeader(std::string_view header) {
  static constexpr std::string_view kSolid = "solid ";
  if (header.size() < kSolid.size()) return {};
  for (std::size_t i = 0; i < kSolid.size(); ++i) {
    if ((header[i] | 0x20) != kSolid[i]) return {};
  }
  std::string_view name = header.substr(kSolid.size());
  name = name.substr(0, std::min({name.find('\0'), name.find("COLOR="), name.find("MATERIAL=")}));
  const std::size_t last = name.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string_view{} : name.substr(0, last + 1);
}

}  // namespace

std::int64_t BinaryStlFacetCount(const char* header, std::uint64_t fileSize) {
  const std::uint64_t count = LittleEndian32(header + 80);
  return fileSize == kBinaryStlHeaderSize + kBinaryStlFacetSize * count
             ? static_cast<std::int64_t>(count)
             : -1;
}

namespace {

// No bytes below blank other than tab, line ends and form feeds: text of any encoding
// that keeps ASCII. Without a branch per byte, so that the loop runs on vectors.
bool IsText(std::string_view bytes) {
  unsigned char control = 0;
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    // Below tab, or from 14 (after CR) to 31.
    control |= static_cast<unsigned char>((b < 9) | (static_cast<unsigned char>(b - 14) < 18));
  }
  return control == 0;
}

// "facet" or "vertex" in any case, looked for without a copy: a text file has one within
// its first lines.
bool HoldsFacetKeyword(std::string_view bytes) {
  const auto folded = [&](std::size_t at, std::string_view word) {
    if (bytes.size() - at < word.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
      const char c = bytes[at + i];
      if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != word[i]) return false;
    }
    return true;
  };
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    const char c = static_cast<char>(bytes[at] | 0x20);
    if ((c == 'f' && folded(at, "facet")) || (c == 'v' && folded(at, "vertex"))) return true;
  }
  return false;
}

// A size of exactly 84 + 50 x k bytes, a header that is no text and no facet keyword
// after it: binary with k facets, whatever the count says. Some exporters write the
// count wrong; a damaged text file holds its keywords after the first 84 bytes.
bool IsBinaryWithWrongCount(std::string_view probed, std::uint64_t size) {
  return (size - kBinaryStlHeaderSize) % kBinaryStlFacetSize == 0 &&
         !IsText(probed.substr(0, kBinaryStlHeaderSize - 4)) &&
         !HoldsFacetKeyword(probed.substr(kBinaryStlHeaderSize));
}

}  // namespace

StlProbe ProbeStl(InputFile& input, std::string& peeked) {
  const std::optional<std::uint64_t> size = input.Size();
  // A small file is read whole at once: the reader takes the rest from peeked.
  peeked.resize(std::clamp<std::uint64_t>(size.value_or(0), kStlProbeSize, kStlPeekSize));
  std::size_t got = 0;
  while (got < kStlProbeSize) {
    const std::size_t n = input.Read(peeked.data() + got, peeked.size() - got);
    if (n == 0) break;
    got += n;
  }
  peeked.resize(got);
  const std::string_view probed = std::string_view(peeked).substr(0, kStlProbeSize);

  StlProbe probe;
  const bool hasHeader = size && *size >= kBinaryStlHeaderSize && got >= kBinaryStlHeaderSize;
  const std::uint64_t count = hasHeader ? LittleEndian32(peeked.data() + 80) : 0;
  if (hasHeader && BinaryStlFacetCount(peeked.data(), *size) >= 0) {
    probe.form = StlProbe::Form::Binary;
    probe.announced = probe.complete = static_cast<std::int64_t>(count);
    return probe;
  }
  if (hasHeader && IsBinaryWithWrongCount(probed, *size)) {
    probe.form = StlProbe::Form::Binary;
    probe.announced = static_cast<std::int64_t>(count);
    probe.complete =
        static_cast<std::int64_t>((*size - kBinaryStlHeaderSize) / kBinaryStlFacetSize);
    probe.countWrong = true;
    return probe;
  }
  const bool text = IsText(probed);
  const std::uint64_t announcedSize = kBinaryStlHeaderSize + kBinaryStlFacetSize * count;
  const bool countFits =
      hasHeader && count > 0 && announcedSize <= 2 * *size && *size <= 2 * announcedSize;
  // Keywords make it text, also when stray control bytes damage it: the count a text
  // announces in bytes 80 to 83 is that of letters, hundreds of millions of facets.
  if (HoldsFacetKeyword(probed) && (text || !countFits)) return probe;
  if (countFits) {
    probe.form = StlProbe::Form::Binary;
    probe.announced = static_cast<std::int64_t>(count);
    probe.complete = static_cast<std::int64_t>(
        std::min<std::uint64_t>(count, (*size - kBinaryStlHeaderSize) / kBinaryStlFacetSize));
    probe.extraBytes = *size > announcedSize ? *size - announcedSize : 0;
    return probe;
  }
  if (!text) probe.form = StlProbe::Form::NotStl;
  return probe;
}

std::string SizeFault(const StlProbe& probe) {
  if (probe.form != StlProbe::Form::Binary) return {};
  if (probe.countWrong) {
    return "kündigt " + GroupedNumber(probe.announced) +
           (probe.announced == 1 ? " Facette an, enthält " : " Facetten an, enthält ") +
           GroupedNumber(probe.complete);
  }
  if (probe.complete < probe.announced) {
    return "hat " + GroupedNumber(probe.complete) +
           (probe.complete == 1 ? " vollständige Facette" : " vollständige Facetten") +
           (probe.announced == 1 ? ", angekündigt ist " : ", angekündigt sind ") +
           GroupedNumber(probe.announced);
  }
  if (probe.extraBytes == 0) return {};
  return "hat " + GroupedNumber(static_cast<std::int64_t>(probe.extraBytes)) +
         (probe.extraBytes == 1 ? " Byte" : " Bytes") + " nach den " +
         GroupedNumber(probe.announced) +
         (probe.announced == 1 ? " angekündigten Facette" : " angekündigten Facetten");
}

std::size_t PeekedInput::Read(char* buffer, std::size_t size) {
  if (offset_ == peeked_.size()) return rest_.Read(buffer, size);
  const std::size_t n = std::min(size, peeked_.size() - offset_);
  std::copy_n(peeked_.data() + offset_, n, buffer);
  offset_ += n;
  return n;
}

void BeginBinarySolid(std::string_view header, FacetAssembler& facets) {
  facets.ReadingBinary();
  facets.LineRead(kBinaryStlHeaderSize);
  facets.SolidBegun(SolidNameInHeader(header.substr(0, std::min<std::size_t>(header.size(), 80))));
  facets.LineDone();
}

void HandOnBinaryFacets(const char* records, std::size_t count, const FacetColors& colors,
                        FacetAssembler& facets) {
  Facet facet;
  std::array<FloatText, 9> coordinates;
  for (std::size_t f = 0; f < count; ++f) {
    const char* const record = records + f * kBinaryStlFacetSize;
    const std::array<float, 9> values = BinaryCorners(record);
    bool finite = true;
    for (const float value : values) finite = finite && std::isfinite(value);
    facets.LineRead(kBinaryStlFacetSize);
    if (finite) {
      for (std::size_t i = 0; i < values.size(); ++i) {
        coordinates[i] = FloatText(values[i]);
        facet.words[i] = coordinates[i].text();
      }
      facet.Reset();
      facet.SetFloats(values);
      const auto* attribute = reinterpret_cast<const unsigned char*>(record + 48);
      facet.color = colors.Of(static_cast<std::uint16_t>(attribute[0] | attribute[1] << 8));
      facets.BinaryFacet(facet);
    } else {
      facets.FacetNotFinite();
    }
    facets.LineDone();
  }
}

void ReadBinaryStl(InputFile& input, std::int64_t facetCount, std::string_view header,
                   const std::string& path, FacetAssembler& facets) {
  BeginBinarySolid(header, facets);
  const FacetColors colors(header.substr(0, std::min<std::size_t>(header.size(), 80)));
  constexpr std::size_t kFacetsPerBlock = 4096;
  std::vector<char> block(kFacetsPerBlock * kBinaryStlFacetSize);
  for (auto left = static_cast<std::uint64_t>(facetCount); left > 0;) {
    const std::size_t count =
        static_cast<std::size_t>(std::min<std::uint64_t>(kFacetsPerBlock, left));
    left -= count;
    ReadBinaryRecords(input, block.data(), count * kBinaryStlFacetSize, path);
    HandOnBinaryFacets(block.data(), count, colors, facets);
  }
  facets.SolidEnded();
}

}  // namespace tesslar
