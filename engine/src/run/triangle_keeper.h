#pragma once
// Keeps every triangle of one input file in the run's triangle store, mesh by mesh as
// the scene lists them. Listens after SceneEntries, which has added the solid's mesh to
// the sink by then; only when the run is asked to keep triangles, as reading the
// numbers costs time.
//
// A solid's corners are reserved at its start for the triangles the file is expected to
// hold still, so that a large part is kept without copying its corners as they grow;
// what a solid leaves of a large reservation is given back at its end.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "facets/facet_listener.h"
#include "facets/run_listener.h"
#include "tesslar/triangle_store.h"
#include "write/mesh_sink.h"

namespace tesslar {

// The bytes of a text facet as common exports write it (SolidWorks about 280, others
// down to about 200): a text file is expected to hold its size over this in triangles.
inline constexpr std::uint64_t kTextBytesPerFacet = 192;

class TriangleKeeper final : public FacetListener, public RunListener {
 public:
  TriangleKeeper(TriangleStore& store, const MeshSink& sink, std::int32_t meshNumber)
      : store_(store), sink_(sink), meshNumber_(meshNumber) {}

  // About how many triangles the file holds, as its size tells before it is read.
  void Expect(std::size_t triangles) { expected_ = triangles; }

  void SolidBegun(std::int64_t number, std::string_view name) override;
  void FacetRead(const Facet& facet) override { Keep(facet, *corners_); }
  void LooseFacetRead(const Facet& facet) override;
  void SolidEnded() override;
  bool NeedsValues() const override { return true; }
  RunRecords RunRecordsNeeded() const override { return {.corners = true}; }
  void RunRead(const FacetRun& run) override;

 private:
  static void Keep(const Facet& facet, std::vector<float>& corners);

  TriangleStore& store_;
  const MeshSink& sink_;
  const std::int32_t meshNumber_;
  std::vector<float>* corners_ = nullptr;       // of the solid in work
  std::vector<float>* looseCorners_ = nullptr;  // of the loose facets since the last solid
  std::size_t expected_ = 0;
  std::size_t kept_ = 0;  // triangles of the solids ended
};

}  // namespace tesslar
