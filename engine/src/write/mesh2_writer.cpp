#include "write/mesh2_writer.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "numbers/six_digits.h"
#include "write/text_writer.h"

namespace tesslar {

namespace {

// Short texts of one line, put together without a room check for each.
class LineBuilder {
 public:
  void Add(std::string_view text) {
    std::copy(text.begin(), text.end(), buffer_ + used_);
    used_ += text.size();
  }
  void Add(std::uint32_t number) { used_ = To(std::to_chars(At(), End(), number)); }
  // The shortest text that reads back as the same double.
  void Add(double number) { used_ = To(std::to_chars(At(), End(), number)); }
  // The decimal when it is known, else the shortest text of the double.
  void Add(ShortDecimal decimal, double number) {
    if (!decimal) return Add(number);
    used_ = static_cast<std::size_t>(decimal.Write(At()) - buffer_);
  }
  // Six significant digits, as std::to_chars writes them in the general form.
  void AddSixDigits(double number) {
    used_ = static_cast<std::size_t>(WriteSixDigits(At(), number) - buffer_);
  }
  template <class Out>
  void Put(Out& out) {
    out.Append({buffer_, used_});
    used_ = 0;
  }

 private:
  char* At() { return buffer_ + used_; }
  char* End() { return buffer_ + sizeof buffer_; }
  std::size_t To(std::to_chars_result result) {
    return static_cast<std::size_t>(result.ptr - buffer_);
  }

  char buffer_[256];  // three numbers of at most 24 characters and the punctuation
  std::size_t used_ = 0;
};

// Unit vectors have six significant digits (WriteSixDigits): a millionth is far below
// what shows.

void Vertex(LineBuilder& line, const Point& p, const Decimals& decimals) {
  line.Add("      <");
  line.Add(decimals[0], p[0]);
  line.Add(",");
  line.Add(decimals[1], p[1]);
  line.Add(",");
  line.Add(decimals[2], p[2]);
  line.Add(">");
}

void Normal(LineBuilder& line, const Point& p) {
  line.Add("      <");
  line.AddSixDigits(p[0]);
  line.Add(",");
  line.AddSixDigits(p[1]);
  line.Add(",");
  line.AddSixDigits(p[2]);
  line.Add(">");
}

void Indices(LineBuilder& line, const Face& face) {
  line.Add("      <");
  line.Add(face[0]);
  line.Add(",");
  line.Add(face[1]);
  line.Add(",");
  line.Add(face[2]);
  line.Add(">");
}

void Count(TextWriter& out, LineBuilder& line, std::string_view block, std::size_t count) {
  out.Append("   ");
  out.Append(block);
  out.AppendLine(" {");
  line.Add("      ");
  line.Add(static_cast<std::uint32_t>(count));
  line.Add(",");
  line.Add(kLineEnd);
  line.Put(out);
}

void Separator(LineBuilder& line, bool last) {
  if (!last) line.Add(",");
  line.Add(kLineEnd);
}

// Text gathered in memory, for a block of lines made on another core.
struct TextPiece {
  std::string text;
  void Append(std::string_view more) { text.append(more); }
};

// Blocks of lines formatted at once on the cores, at most this many: their text is
// what the indexed form holds beyond the solid while it is written.
constexpr std::size_t kBlocksAtOnce = 32;

// A block of items parted by commas, one a line: its name and count, each item as
// writeItem(line, i) puts it on the line, and the closing brace. With cores.work, blocks
// of lines are made on the cores and appended in order.
template <class WriteItem>
void CommaBlock(TextWriter& out, const MeshCores& cores, std::string_view block, std::size_t count,
                WriteItem writeItem) {
  LineBuilder line;
  Count(out, line, block, count);
  const std::size_t blockItems = std::max<std::size_t>(cores.blockItems, 1);
  if (cores.work == nullptr || count <= blockItems) {
    for (std::size_t i = 0; i < count; ++i) {
      writeItem(line, i);
      Separator(line, i + 1 == count);
      line.Put(out);
    }
  } else {
    // Two sets of blocks: one is appended while the cores make the next.
    std::vector<TextPiece> pieces[2] = {std::vector<TextPiece>(kBlocksAtOnce),
                                        std::vector<TextPiece>(kBlocksAtOnce)};
    const std::size_t setItems = kBlocksAtOnce * blockItems;
    const auto blocksFrom = [&](std::size_t from) {
      return std::min(kBlocksAtOnce, (count - from + blockItems - 1) / blockItems);
    };
    const auto make = [&](std::size_t from, std::vector<TextPiece>& set) {
      return [&, from](std::size_t b) {
        TextPiece& piece = set[b];
        piece.text.clear();
        LineBuilder own;
        const std::size_t first = from + b * blockItems;
        const std::size_t end = std::min(count, first + blockItems);
        for (std::size_t i = first; i < end; ++i) {
          writeItem(own, i);
          Separator(own, i + 1 == count);
          own.Put(piece);
        }
      };
    };
    cores.work->ForEach(blocksFrom(0), make(0, pieces[0]));
    for (std::size_t from = 0, set = 0; from < count; from += setItems, set = 1 - set) {
      const std::size_t blocks = blocksFrom(from);
      const auto append = [&] {
        for (std::size_t b = 0; b < blocks; ++b) out.AppendLarge(pieces[set][b].text);
      };
      if (from + setItems < count) {
        cores.work->ForEachBeside(blocksFrom(from + setItems),
                                  make(from + setItems, pieces[1 - set]), append);
      } else {
        append();
      }
    }
  }
  out.AppendLine("   }");
}

// A colour value from 0 to 1 with three decimals: 5 bits need no more.
void Channel(LineBuilder& line, std::uint16_t value, std::uint16_t scale) {
  line.Add(std::round(1000.0 * value / scale) / 1000.0);
}

}  // namespace

void Mesh2Writer::AddWaitingFacet() {
  waiting_ = false;
  Face face;
  for (std::size_t corner = 0; corner < 3; ++corner) {
    face[corner] = vertices_.Add(waitingCorners_[corner]);
    if (face[corner] == decimals_.size()) decimals_.push_back(waitingDecimals_[corner]);
  }
  faces_.push_back(face);
  AddTexture(faces_.size(), waitingColor_);
}

void Mesh2Writer::AddTexture(std::size_t faceCount, FacetColor color) {
  if (color || !faceTextures_.empty()) {
    faceTextures_.resize(faceCount - 1, kNoTexture);
    faceTextures_.push_back(color ? TextureOf(color) : kNoTexture);
  }
}

// Enough facets for a run of their own, about as many as a chunk of the readers holds.
constexpr std::size_t kGatheredFacets = 4096;

void Mesh2Writer::GatherFacet(const WordNumbers& numbers, FacetColor color) {
  gathered_.Add(numbers.values, numbers.decimals);
  AddTexture(solid_.Faces() + gathered_.Facets(), color);
  if (gathered_.Facets() >= kGatheredFacets) AppendGathered();
}

void Mesh2Writer::AppendGathered() {
  if (gathered_.empty()) return;
  solid_.Append(gathered_.View());
  gathered_.Clear();
}

std::uint32_t Mesh2Writer::TextureOf(FacetColor color) {
  const auto known = std::find(colors_.begin(), colors_.end(), color);
  if (known != colors_.end()) return static_cast<std::uint32_t>(known - colors_.begin());
  colors_.push_back(color);
  return static_cast<std::uint32_t>(colors_.size() - 1);
}

void Mesh2Writer::SolidEnded() {
  include_.DeclareMesh(meshNumber_, solidNumber_, "mesh2");
  if (cores_.work != nullptr) {
    AppendGathered();
    solid_.Number(*cores_.work, cores_.blockItems);
    WriteBody(include_.text(), solid_.points(), solid_.decimals(), solid_.faces());
    solid_.Clear();
  } else {
    if (waiting_) AddWaitingFacet();
    WriteBody(include_.text(), vertices_.points(), decimals_, faces_);
    vertices_.Clear();
    decimals_.clear();
    faces_.clear();
  }
  faceTextures_ = {};
  colors_.clear();
  include_.EndMesh();
}

void Mesh2Writer::WriteBody(TextWriter& out, const PodVector<Point>& points,
                            const PodVector<Decimals>& decimals, const PodVector<Face>& faces) {
  LineBuilder line;
  CommaBlock(out, cores_, "vertex_vectors", points.size(),
             [&](LineBuilder& on, std::size_t i) { Vertex(on, points[i], decimals[i]); });

  SmoothNormals smooth;
  if (options_.smooth) {
    const std::span<const Point> corners{points.data(), points.size()};
    const std::span<const Face> faceSpan{faces.data(), faces.size()};
    smooth = cores_.work == nullptr
                 ? ComputeSmoothNormals(corners, faceSpan, options_.creaseDegrees)
                 : ComputeSmoothNormals(corners, faceSpan, options_.creaseDegrees, *cores_.work,
                                        cores_.blockItems);
    CommaBlock(out, cores_, "normal_vectors", smooth.normals.size(),
               [&](LineBuilder& on, std::size_t i) { Normal(on, smooth.normals[i]); });
  }

  if (!colors_.empty()) {
    Count(out, line, "texture_list", colors_.size());
    for (std::size_t i = 0; i < colors_.size(); ++i) {
      const FacetColor& c = colors_[i];
      line.Add("      texture { pigment { rgb <");
      Channel(line, c.red, c.scale);
      line.Add(",");
      Channel(line, c.green, c.scale);
      line.Add(",");
      Channel(line, c.blue, c.scale);
      line.Add("> } }");
      line.Add(kLineEnd);
      line.Put(out);
    }
    out.AppendLine("   }");
  }

  CommaBlock(out, cores_, "face_indices", faces.size(), [&](LineBuilder& on, std::size_t i) {
    Indices(on, faces[i]);
    // A face without a colour of its own takes the texture the scene gives the mesh.
    if (!faceTextures_.empty() && faceTextures_[i] != kNoTexture) {
      on.Add(",");
      on.Add(faceTextures_[i]);
    }
  });

  if (options_.smooth) {
    CommaBlock(out, cores_, "normal_indices", smooth.indices.size(),
               [&](LineBuilder& on, std::size_t i) { Indices(on, smooth.indices[i]); });
  }
}

}  // namespace tesslar
