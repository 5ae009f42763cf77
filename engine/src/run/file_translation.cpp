/*
 * Translates one STL file by building a chain of facet receivers, probing the input's form and
 * pushing its facets through that chain. The assembler passes what the binary or text reader finds
 * to the fan-out, which feeds the mesh writer and whichever optional receivers the run asks for.
 * The receivers are set up before the first byte is probed, so an input that is refused leaves by
 * an early return with nothing committed. Only a file that added triangles to the run's counters
 * reaches the commits, and its faults are told after them.
 */
#include "run/file_translation.h"

#include <algorithm>
#include <memory>
#include <string_view>

#include "facets/facet_fan_out.h"
#include "pipeline/binary_chunks.h"
#include "pipeline/text_chunks.h"
#include "read/binary_stl.h"
#include "read/facet_assembler.h"
#include "read/input_faults.h"
#include "run/triangle_keeper.h"
#include "tesslar/mod_std.h"
#include "write/mesh_aliases.h"
#include "write/mesh_include_file.h"
#include "write/mesh_writer.h"
#include "write/picture_copy.h"
#include "write/scene_entries.h"

namespace tesslar {

FileTranslation TranslateStlFile(const FileJob& job, RunContext& run) {
  const std::unique_ptr<InputFile> input = run.environment.files.OpenForReading(job.inputPath);
  // The input is already open here, so a failure to open it comes before any output is created.
  return TranslateStlFile(job, *input, run.environment.files.CreateReplacing(job.includePath), run);
}

FileTranslation TranslateStlFile(const FileJob& job, InputFile& input,
                                 std::unique_ptr<OutputFile> includeFile, RunContext& run) {
  MeshIncludeFile include(std::move(includeFile), job.includePath, run.environment.clock,
                          run.insideVector);

  // The road of the facets: the mesh writer first, so that what follows a mesh in the
  // include file comes after it.
  const std::unique_ptr<MeshWriter> writer =
      MakeMeshWriter(include, job.meshNumber, run.options, run.meshCores);
  const std::string_view fileName = NameWithoutExtension(FileNameOfPath(job.inputPath));
  SceneEntries scene(run.sink, job.meshNumber, job.includePath, fileName);
  SceneExtents extents(run.sink);
  FacetFanOut road;
  if (RunListener* const writerRuns = writer->Runs()) {
    road.Add(*writer, *writerRuns);
  } else {
    road.Add(*writer);
  }
  std::unique_ptr<MeshAliases> aliases;
  if (run.options.names) {
    aliases = std::make_unique<MeshAliases>(include, job.meshNumber, run.names, fileName);
    road.Add(*aliases, *aliases);
  }
  std::unique_ptr<PictureCopy> copy;
  // An input of unknown size counts as 0 bytes here.
  if (run.pictureCopies && !run.options.mesh2 && input.Size().value_or(0) >= kPictureCopyBytes) {
    copy = std::make_unique<PictureCopy>(
        run.pictureCopies->includes, std::string(FileNameOfPath(job.includePath)), job.meshNumber,
        run.pictureCopies->files, run.insideVector, run.meshCores);
    if (RunListener* const copyRuns = copy->Runs()) {
      road.Add(*copy, *copyRuns);
    } else {
      road.Add(*copy);
    }
  }
  road.Add(scene, scene);
  if (run.sink.RecordsExtents()) road.Add(extents, extents);
  std::unique_ptr<TriangleKeeper> keeper;
  if (run.triangles != nullptr) {
    keeper = std::make_unique<TriangleKeeper>(*run.triangles, run.sink, job.meshNumber);
    road.Add(*keeper, *keeper);
  }

  FacetAssembler facets(road, run.counters, run.observer, writer->NeedsEveryNumber());
  std::string peeked;
  const StlProbe probe = ProbeStl(input, peeked);
  // Counts as one fault with nothing written; used for a failed probe and again after a reading
  // that found nothing.
  const auto notStl = [&]() -> FileTranslation {
    run.observer.ShowWarning("Datei " + job.inputPath + " ist keine STL-Datei");
    return {1, false};
  };
  if (probe.form == StlProbe::Form::NotStl) return notStl();
  // A wrong size alone doesn't stop the work: the complete facets are still read, and only a file
  // with none of them ends here.
  const std::string sizeFault = SizeFault(probe);
  if (!sizeFault.empty()) {
    run.observer.ShowWarning("Datei " + job.inputPath + " " + sizeFault);
    if (probe.complete == 0) return {1, false};
  }
  if (keeper) {
    // A binary file gives its count of complete facets, a text file only an estimate from its
    // size, 0 when that is unknown.
    keeper->Expect(probe.form == StlProbe::Form::Binary
                       ? static_cast<std::size_t>(probe.complete)
                       : static_cast<std::size_t>(input.Size().value_or(0) / kTextBytesPerFacet));
  }
  // The counters run on from file to file, so only the difference tells about this one: 500 before
  // and 500 after means no triangle.
  const std::int64_t trianglesBefore = run.counters.Triangles;
  if (probe.form == StlProbe::Form::Binary) {
    // The probe has already consumed these bytes, so they are replayed ahead of the rest, less the
    // header. The min keeps substr from throwing when fewer were peeked.
    PeekedInput facetRecords(peeked.substr(std::min(peeked.size(), kBinaryStlHeaderSize)), input);
    ReadBinaryStlFile(facetRecords, probe.complete, peeked, job.inputPath, run.binaryChunking,
                      facets);
  } else {
    PeekedInput text(std::move(peeked), input);
    ReadTextStlFile(text, input.Size(), run.textChunking, facets);
  }
  const InputFaults& faults = facets.Finish();
  // A size fault adds one: three facet faults and a wrong size give 4.
  FileTranslation result{faults.count() + (sizeFault.empty() ? 0 : 1),
                         run.counters.Triangles > trianglesBefore};
  if (result.written) {
    include.Commit();
    if (copy) copy->Commit();
  }
  // Text can pass the probe and still hold no solid, triangle or fault.
  if (!result.written && faults.count() == 0 && !facets.AnySolid()) return notStl();
  if (faults.count() > 0) run.observer.ShowFaults(faults.Report(job.inputPath));
  return result;
}

}  // namespace tesslar
