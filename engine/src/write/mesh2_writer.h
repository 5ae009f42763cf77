#pragma once
// The indexed form of a solid: its triangles are gathered until the solid ends, each
// distinct vertex once, then written as one mesh2 with its vertex list first, as
// POV-Ray requires. Memory grows with the current solid only and is given back at its
// end: per distinct vertex its point and decimals (48 bytes) and 16 to 32 bytes of
// hash table, per triangle 12 bytes (16 with colours); arrays that grow by doubling
// hold up to twice that. Measured: about 100 bytes per vertex with its share of the
// triangles, and with smooth normals about 100 more per triangle while a solid is
// written.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "base/pod_vector.h"
#include "facets/facet_color.h"
#include "numbers/coordinate.h"
#include "numbers/short_decimal.h"
#include "tesslar/conversion_options.h"
#include "write/smooth_normals.h"
#include "write/vertex_table.h"

namespace tesslar {

class TextWriter;

class Mesh2Writer {
 public:
  explicit Mesh2Writer(const ConversionOptions& options) : options_(options) {}

  using Decimals = std::array<ShortDecimal, 3>;

  // The corners of a facet wait until the facet is known whole.
  void BeginFacet() { corners_ = 0; }
  // A corner from the words of a vertex line (POV-Ray numbers); false when one of them
  // lies beyond the range of a double (one below it is read as zero, as POV-Ray does).
  bool Corner(std::string_view x, std::string_view y, std::string_view z) {
    const int corner = corners_ < 3 ? corners_ : 2;
    Point& p = pending_[corner];
    Decimals& d = pendingDecimals_[corner];
    if (!(Read(x, p[0], d[0]) && Read(y, p[1], d[1]) && Read(z, p[2], d[2]))) return false;
    ++corners_;
    return true;
  }
  // The facet of three corners is part of the solid; color only from binary files.
  // Its vertices are added with the next facet, when their slots have come into the
  // cache (see VertexTable::Prepare).
  void KeepFacet(FacetColor color = {}) {
    if (corners_ != 3) return;
    if (waiting_) AddWaitingFacet();
    for (std::size_t corner = 0; corner < 3; ++corner) {
      waitingCorners_[corner] = vertices_.Prepare(pending_[corner]);
      waitingDecimals_[corner] = pendingDecimals_[corner];
    }
    waitingColor_ = color;
    waiting_ = true;
  }

  // The corners of the facet kept last, as numbers (after KeepFacet).
  std::array<Point, 3> KeptCorners() const {
    return {waitingCorners_[0].point, waitingCorners_[1].point, waitingCorners_[2].point};
  }

  // Writes the blocks of the solid gathered so far, between the braces of its mesh2,
  // and forgets it. Throws FileError.
  void WriteBody(TextWriter& out);

 private:
  static bool Read(std::string_view word, double& value, ShortDecimal& decimal) {
    decimal = ShortDecimal::Read(word, value);
    if (decimal) return true;
    const std::optional<double> read = ValueOfPovNumber(word);
    if (read) value = *read;
    return read.has_value();
  }

  std::uint32_t TextureOf(FacetColor color);

  void AddWaitingFacet();

  const ConversionOptions& options_;
  Point pending_[3] = {};  // the corners of the facet being read
  Decimals pendingDecimals_[3] = {};
  int corners_ = 0;
  bool waiting_ = false;  // a facet kept but not yet added
  VertexTable::Prepared waitingCorners_[3] = {};
  Decimals waitingDecimals_[3] = {};
  FacetColor waitingColor_;
  VertexTable vertices_;
  PodVector<Decimals> decimals_;  // per vertex, its coordinates as first read
  PodVector<Face> faces_;
  // Per face the number of its colour in colors_, or kNoTexture; empty while no face
  // of the solid has a colour.
  static constexpr std::uint32_t kNoTexture = UINT32_MAX;
  std::vector<std::uint32_t> faceTextures_;
  std::vector<FacetColor> colors_;
};

}  // namespace tesslar
