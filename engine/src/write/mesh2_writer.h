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
#include "facets/facet.h"
#include "facets/facet_color.h"
#include "numbers/short_decimal.h"
#include "tesslar/conversion_options.h"
#include "write/mesh_writer.h"
#include "write/smooth_normals.h"
#include "write/vertex_table.h"

namespace tesslar {

class Mesh2Writer final : public MeshWriter {
 public:
  Mesh2Writer(MeshIncludeFile& include, std::int32_t meshNumber, const ConversionOptions& options)
      : include_(include), meshNumber_(meshNumber), options_(options) {}

  using Decimals = std::array<ShortDecimal, 3>;

  bool NeedsEveryNumber() const override { return true; }

  void SolidBegun(std::int64_t number, std::string_view) override { solidNumber_ = number; }
  // The facet is part of the solid; its vertices are added with the next facet, when
  // their slots have come into the cache (see VertexTable::Prepare). Its vertices are
  // the numbers of its words, so that what is written is what is indexed.
  void FacetRead(const Facet& facet) override {
    const WordNumbers& numbers = facet.Numbers();
    if (waiting_) AddWaitingFacet();
    for (std::size_t corner = 0; corner < 3; ++corner) {
      const std::size_t x = 3 * corner;
      waitingCorners_[corner] =
          vertices_.Prepare(Point{numbers.values[x], numbers.values[x + 1], numbers.values[x + 2]});
      waitingDecimals_[corner] = {numbers.decimals[x], numbers.decimals[x + 1],
                                  numbers.decimals[x + 2]};
    }
    waitingColor_ = options_.colors ? facet.color : FacetColor{};
    waiting_ = true;
  }
  void LooseFacetRead(const Facet& facet) override { include_.Triangle(facet.words); }
  // The solid gathered, declared whole as a mesh2; then forgotten. Throws FileError.
  void SolidEnded() override;

 private:
  // Writes the blocks of the solid between the braces of its mesh2.
  void WriteBody(TextWriter& out);
  std::uint32_t TextureOf(FacetColor color);

  void AddWaitingFacet();

  MeshIncludeFile& include_;
  const std::int32_t meshNumber_;
  const ConversionOptions& options_;
  std::int64_t solidNumber_ = 0;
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
