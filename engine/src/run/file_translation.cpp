#include "run/file_translation.h"

#include <algorithm>
#include <memory>
#include <string_view>

#include "facets/facet_listener.h"
#include "read/binary_stl.h"
#include "read/facet_assembler.h"
#include "read/input_faults.h"
#include "read/text_stl.h"
#include "tesslar/mod_std.h"
#include "write/mesh_aliases.h"
#include "write/mesh_include_file.h"
#include "write/mesh_writer.h"
#include "write/scene_entries.h"

namespace tesslar {

FileTranslation TranslateStlFile(const FileJob& job, RunContext& run) {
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
  const StlProbe probe = ProbeStl(*input, peeked);
  if (probe.form == StlProbe::Form::NotStl) {
    run.observer.ShowWarning("Datei " + job.inputPath + " ist keine STL-Datei");
    return {1, false};
  }
  if (probe.form == StlProbe::Form::Binary && probe.complete < probe.announced) {
    run.observer.ShowWarning(
        "Datei " + job.inputPath + " hat " + GroupedNumber(probe.complete) +
        (probe.complete == 1 ? " vollständige Facette" : " vollständige Facetten") +
        (probe.announced == 1 ? ", angekündigt ist " : ", angekündigt sind ") +
        GroupedNumber(probe.announced));
    if (probe.complete == 0) return {1, false};
  } else if (probe.extraBytes > 0) {
    run.observer.ShowWarning(
        "Datei " + job.inputPath + " hat " +
        GroupedNumber(static_cast<std::int64_t>(probe.extraBytes)) +
        (probe.extraBytes == 1 ? " Byte" : " Bytes") + " nach den " +
        GroupedNumber(probe.announced) +
        (probe.announced == 1 ? " angekündigten Facette" : " angekündigten Facetten"));
  }
  const bool sizeFault = probe.complete < probe.announced || probe.extraBytes > 0;
  const std::int64_t trianglesBefore = run.counters.Triangles;
  if (probe.form == StlProbe::Form::Binary) {
    PeekedInput facetRecords(peeked.substr(std::min(peeked.size(), kBinaryStlHeaderSize)), *input);
    ReadBinaryStl(facetRecords, probe.complete, peeked, job.inputPath, facets);
  } else {
    PeekedInput text(std::move(peeked), *input);
    ReadTextStl(text, facets);
  }
  const InputFaults& faults = facets.Finish();
  FileTranslation result{faults.count() + (sizeFault ? 1 : 0),
                         run.counters.Triangles > trianglesBefore};
  if (result.written) include.Commit();
  if (!result.written && faults.count() == 0 && !facets.AnySolid()) {
    run.observer.ShowWarning("Datei " + job.inputPath + " ist keine STL-Datei");
    return {1, false};
  }
  if (faults.count() > 0) run.observer.ShowWarning(faults.Report(job.inputPath));
  return result;
}

}  // namespace tesslar
