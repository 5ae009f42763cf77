/*
 * Chooses the form of one input file's meshes and holds the plain one, a listener that passes each
 * facet's words on to the include file. Facets arrive singly or as runs of finished text, and both
 * are appended in the order received.
 */
#include "write/mesh_writer.h"

#include "write/mesh2_writer.h"

namespace tesslar {

namespace {

// Every facet as a triangle of the solid's mesh, its words copied as they stand.
class PlainMeshWriter final : public MeshWriter, public RunListener {
 public:
  PlainMeshWriter(MeshIncludeFile& include, std::int32_t meshNumber)
      : include_(include), meshNumber_(meshNumber) {}

  // The words are never read as doubles here, so a facet with a number beyond their range is still
  // written.
  bool NeedsEveryNumber() const override { return false; }

  void SolidBegun(std::int64_t number, std::string_view) override {
    include_.DeclareMesh(meshNumber_, number, "mesh");
  }
  void FacetRead(const Facet& facet) override { include_.Triangle(facet.words); }
  // Written without a DeclareMesh or EndMesh around it, as no solid is open.
  void LooseFacetRead(const Facet& facet) override { include_.Triangle(facet.words); }
  void SolidEnded() override { include_.EndMesh(); }
  RunListener* Runs() override { return this; }
  RunRecords RunRecordsNeeded() const override { return {.triangles = true}; }
  void RunRead(const FacetRun& run) override { include_.Triangles(run.triangles); }

 private:
  MeshIncludeFile& include_;
  const std::int32_t meshNumber_;
};

}  // namespace

std::unique_ptr<MeshWriter> MakeMeshWriter(MeshIncludeFile& include, std::int32_t meshNumber,
                                           const ConversionOptions& options,
                                           const MeshCores& cores) {
  if (options.mesh2) return std::make_unique<Mesh2Writer>(include, meshNumber, options, cores);
  return std::make_unique<PlainMeshWriter>(include, meshNumber);
}

}  // namespace tesslar
