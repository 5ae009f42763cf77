#pragma once
// The indexed form of a solid: its triangles are gathered until the solid ends, each
// distinct vertex once, then written as one mesh2 with its vertex list first, as
// POV-Ray requires. Memory grows with the current solid only and is given back at its
// end: per distinct vertex its point and decimals (48 bytes) and 16 to 32 bytes of
// hash table, per triangle 12 bytes (16 with colours); arrays that grow by doubling
// hold up to twice that. Measured: about 100 bytes per vertex with its share of the
// triangles, and with smooth normals about 100 more per triangle while a solid is
// written. On the run's cores (MeshCores) the solid is gathered in runs, each vertex
// once per run (IndexedSolid), numbered, smoothed and written there, in the same bytes.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "base/pod_vector.h"
#include "facets/facet.h"
#include "facets/facet_color.h"
#include "facets/indexed_run.h"
#include "facets/vertex_table.h"
#include "numbers/short_decimal.h"
#include "tesslar/conversion_options.h"
#include "write/indexed_solid.h"
#include "write/mesh_writer.h"
#include "write/smooth_normals.h"

namespace tesslar {

class Mesh2Writer final : public MeshWriter, public RunListener {
 public:
  // cores.work null: each solid gathered and written on the caller's thread, facet by
  // facet; else runs are taken, and the solid is numbered and written on its cores.
  Mesh2Writer(MeshIncludeFile& include, std::int32_t meshNumber, const ConversionOptions& options,
              const MeshCores& cores = {})
      : include_(include), meshNumber_(meshNumber), options_(options), cores_(cores) {}

  bool NeedsEveryNumber() const override { return true; }

  void SolidBegun(std::int64_t number, std::string_view) override { solidNumber_ = number; }
  // The facet is part of the solid; its vertices are added with the next facet, when
  // their slots have come into the cache (see VertexTable::Prepare). Its vertices are
  // the numbers of its words, so that what is written is what is indexed.
  void FacetRead(const Facet& facet) override {
    const WordNumbers& numbers = facet.Numbers();
    const FacetColor color = options_.colors ? facet.color : FacetColor{};
    if (cores_.work != nullptr) return GatherFacet(numbers, color);
    if (waiting_) AddWaitingFacet();
    for (std::size_t corner = 0; corner < 3; ++corner) {
      const std::size_t x = 3 * corner;
      waitingCorners_[corner] =
          vertices_.Prepare(Point{numbers.values[x], numbers.values[x + 1], numbers.values[x + 2]});
      waitingDecimals_[corner] = {numbers.decimals[x], numbers.decimals[x + 1],
                                  numbers.decimals[x + 2]};
    }
    waitingColor_ = color;
    waiting_ = true;
  }
  void LooseFacetRead(const Facet& facet) override { include_.Triangle(facet.words); }
  // The solid gathered, declared whole as a mesh2; then forgotten. Throws FileError.
  void SolidEnded() override;

  // Runs in indexed form, when the solid is gathered on cores and has no colours, which
  // runs do not carry.
  RunListener* Runs() override {
    return cores_.work == nullptr || options_.colors ? nullptr : this;
  }
  RunRecords RunRecordsNeeded() const override { return {.indexed = true}; }
  void RunRead(const FacetRun& run) override {
    AppendGathered();
    solid_.Append(run.indexed);
  }

 private:
  // Writes the blocks of the solid between the braces of its mesh2.
  void WriteBody(TextWriter& out, const PodVector<Point>& points,
                 const PodVector<Decimals>& decimals, const PodVector<Face>& faces);
  std::uint32_t TextureOf(FacetColor color);
  void AddTexture(std::size_t faceCount, FacetColor color);

  void AddWaitingFacet();
  // On cores: facets read one by one gathered as a run, appended at the next run and
  // once enough of them are together.
  void GatherFacet(const WordNumbers& numbers, FacetColor color);
  void AppendGathered();

  MeshIncludeFile& include_;
  const std::int32_t meshNumber_;
  const ConversionOptions& options_;
  const MeshCores cores_;
  std::int64_t solidNumber_ = 0;
  bool waiting_ = false;  // a facet kept but not yet added
  VertexTable::Prepared waitingCorners_[3] = {};
  Decimals waitingDecimals_[3] = {};
  FacetColor waitingColor_;
  VertexTable vertices_;
  PodVector<Decimals> decimals_;  // per vertex, its coordinates as first read
  PodVector<Face> faces_;
  // On cores: the solid's runs, and the facets read one by one since the last.
  IndexedSolid solid_;
  IndexedRunBuilder gathered_;
  // Per face the number of its colour in colors_, or kNoTexture; empty while no face
  // of the solid has a colour.
  static constexpr std::uint32_t kNoTexture = UINT32_MAX;
  std::vector<std::uint32_t> faceTextures_;
  std::vector<FacetColor> colors_;
};

}  // namespace tesslar
