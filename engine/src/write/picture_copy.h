#pragma once
// The mesh2 copy of one include for the run's pictures (tesslar/picture_includes.h),
// written from the same facets as the include. It is the include's twin for POV-Ray:
// the same solids, the same triangles, the same inside, no colours of its own. A copy
// that cannot be written is dropped and never fails the run: the pictures read the
// include itself then.

#include <cstdint>
#include <memory>
#include <string>

#include "facets/facet_listener.h"
#include "facets/run_listener.h"
#include "tesslar/conversion_options.h"
#include "tesslar/picture_includes.h"
#include "tesslar/run_environment.h"
#include "write/mesh_include_file.h"
#include "write/mesh_writer.h"

namespace tesslar {

class PictureCopy final : public FacetListener, public RunListener {
 public:
  // includeName: the include's name alone, which the copy has too; cores: those its
  // indexed form may use.
  PictureCopy(PictureIncludes& copies, std::string includeName, std::int32_t meshNumber,
              const RunEnvironment& environment, bool insideVector, const MeshCores& cores = {});

  void SolidBegun(std::int64_t number, std::string_view name) override;
  void FacetRead(const Facet& facet) override;
  void LooseFacetRead(const Facet& facet) override;
  void SolidEnded() override;
  // Its side that takes runs: that of its writer, or any runs once the copy is dropped;
  // null where its writer takes none.
  RunListener* Runs();
  RunRecords RunRecordsNeeded() const override;
  void RunRead(const FacetRun& run) override;

  // Completes the copy and hands it to the pictures, after the include is complete.
  void Commit();

 private:
  template <class Step>
  void Guarded(Step&& step);
  void Drop() noexcept;

  PictureIncludes& copies_;
  const std::string includeName_;
  const ConversionOptions options_;           // mesh2 alone
  std::unique_ptr<MeshIncludeFile> include_;  // null once dropped
  std::unique_ptr<MeshWriter> writer_;
};

}  // namespace tesslar
