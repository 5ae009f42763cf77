#include "run/file_translation.h"

#include <memory>
#include <string_view>

#include "facets/facet_listener.h"
#include "read/binary_stl.h"
#include "read/facet_assembler.h"
#include "read/text_stl.h"
#include "tesslar/mod_std.h"
#include "write/mesh_aliases.h"
#include "write/mesh_include_file.h"
#include "write/mesh_writer.h"
#include "write/scene_entries.h"

namespace tesslar {

std::int64_t TranslateStlFile(const FileJob& job, RunContext& run) {
  const auto input = run.environment.files.OpenForReading(job.inputPath);
  MeshIncludeFile include(job.includePath, run.environment);

  // The road of the facets: the mesh writer first, so that what follows a mesh in the
  // include file comes after it.
  const std::unique_ptr<MeshWriter> writer = MakeMeshWriter(include, job.meshNumber, run.options);
  SceneEntries scene(run.sink, job.meshNumber, job.includePath);
  SceneExtents extents(run.sink);
  FacetFanOut road;
  road.Add(*writer);
  std::unique_ptr<MeshAliases> aliases;
  if (run.options.names) {
    aliases = std::make_unique<MeshAliases>(include, job.meshNumber, run.names,
                                            NameWithoutExtension(FileNameOfPath(job.inputPath)));
    road.Add(*aliases);
  }
  road.Add(scene);
  if (run.sink.RecordsExtents()) road.Add(extents);

  FacetAssembler facets(road, run.counters, run.observer, writer->NeedsEveryNumber());
  std::string peeked;
  const std::int64_t facetCount = ProbeBinaryStl(*input, peeked);
  if (facetCount >= 0) {
    ReadBinaryStl(*input, facetCount, peeked, job.inputPath, facets);
  } else {
    PeekedInput text(std::move(peeked), *input);
    ReadTextStl(text, facets);
  }
  const InputFaults& faults = facets.Finish();
  include.Commit();
  if (faults.count() > 0) run.observer.ShowWarning(faults.Report(job.inputPath));
  return faults.count();
}

}  // namespace tesslar
