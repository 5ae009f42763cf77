#include "write/mesh2_writer.h"

#include <algorithm>
#include <cmath>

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
  void Add(double number, int digits) {
    used_ = To(std::to_chars(At(), End(), number, std::chars_format::general, digits));
  }
  void Put(TextWriter& out) {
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

constexpr int kNormalDigits = 6;  // unit vectors: a millionth is far below what shows

void Vertex(LineBuilder& line, const Point& p, const Mesh2Writer::Decimals& decimals) {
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
  line.Add(p[0], kNormalDigits);
  line.Add(",");
  line.Add(p[1], kNormalDigits);
  line.Add(",");
  line.Add(p[2], kNormalDigits);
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

// A block of items parted by commas, one a line: its name and count, each item as
// writeItem(i) puts it on the line, and the closing brace.
template <class WriteItem>
void CommaBlock(TextWriter& out, LineBuilder& line, std::string_view block, std::size_t count,
                WriteItem writeItem) {
  Count(out, line, block, count);
  for (std::size_t i = 0; i < count; ++i) {
    writeItem(i);
    Separator(line, i + 1 == count);
    line.Put(out);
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
  if (waitingColor_ || !faceTextures_.empty()) {
    faceTextures_.resize(faces_.size() - 1, kNoTexture);
    faceTextures_.push_back(waitingColor_ ? TextureOf(waitingColor_) : kNoTexture);
  }
}

std::uint32_t Mesh2Writer::TextureOf(FacetColor color) {
  const auto known = std::find(colors_.begin(), colors_.end(), color);
  if (known != colors_.end()) return static_cast<std::uint32_t>(known - colors_.begin());
  colors_.push_back(color);
  return static_cast<std::uint32_t>(colors_.size() - 1);
}

void Mesh2Writer::SolidEnded() {
  include_.DeclareMesh(meshNumber_, solidNumber_, "mesh2");
  WriteBody(include_.text());
  include_.EndMesh();
}

void Mesh2Writer::WriteBody(TextWriter& out) {
  if (waiting_) AddWaitingFacet();
  const PodVector<Point>& points = vertices_.points();
  LineBuilder line;

  CommaBlock(out, line, "vertex_vectors", points.size(),
             [&](std::size_t i) { Vertex(line, points[i], decimals_[i]); });

  SmoothNormals smooth;
  if (options_.smooth) {
    smooth = ComputeSmoothNormals({points.data(), points.size()}, {faces_.data(), faces_.size()},
                                  options_.creaseDegrees);
    CommaBlock(out, line, "normal_vectors", smooth.normals.size(),
               [&](std::size_t i) { Normal(line, smooth.normals[i]); });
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

  CommaBlock(out, line, "face_indices", faces_.size(), [&](std::size_t i) {
    Indices(line, faces_[i]);
    // A face without a colour of its own takes the texture the scene gives the mesh.
    if (!faceTextures_.empty() && faceTextures_[i] != kNoTexture) {
      line.Add(",");
      line.Add(faceTextures_[i]);
    }
  });

  if (options_.smooth) {
    CommaBlock(out, line, "normal_indices", smooth.indices.size(),
               [&](std::size_t i) { Indices(line, smooth.indices[i]); });
  }

  vertices_.Clear();
  decimals_.clear();
  faces_.clear();
  faceTextures_ = {};
  colors_.clear();
}

}  // namespace tesslar
