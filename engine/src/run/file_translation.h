#pragma once
// The translation of one STL file, text or binary, into its mesh include file, within
// the run that lends it its counters, observer, scene and aliases.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "facets/run_counters.h"
#include "pipeline/binary_chunks.h"
#include "pipeline/text_chunks.h"
#include "tesslar/conversion_options.h"
#include "tesslar/picture_includes.h"
#include "tesslar/run_environment.h"
#include "tesslar/run_observer.h"
#include "tesslar/triangle_store.h"
#include "write/mesh_sink.h"
#include "write/mesh_writer.h"
#include "write/part_names.h"

namespace tesslar {

// Where mesh2 copies of large includes go for the run's pictures: written past the
// run's transaction, with files, as they are the pictures' own.
struct PictureCopyTarget {
  PictureIncludes& includes;
  const RunEnvironment& files;
};

// What a run lends every file's translation, and what runs on from file to file.
struct RunContext {
  const RunEnvironment& environment;
  const ConversionOptions& options;
  RunObserver& observer;
  MeshSink& sink;
  RunCounters counters{};
  PartNames names{};                   // the aliases given so far, when the options ask for them
  TriangleStore* triangles = nullptr;  // where every triangle is kept, when asked
  bool insideVector = false;           // every mesh declares its inside, for glass
  TextChunking textChunking{};         // how large text files are read on several cores
  BinaryChunking binaryChunking{};     // how large binary files are read on several cores
  MeshCores meshCores{};               // what the indexed form may do on several cores
  std::optional<PictureCopyTarget> pictureCopies{};  // when the run's pictures want them
};

// One input file of the run and what it becomes.
struct FileJob {
  std::string inputPath;
  std::string includePath;
  std::int32_t meshNumber = 1;  // the file's place among the run's converted files
};

// What became of one file: the faults told for it, and whether its include was written.
struct FileTranslation {
  std::int64_t faults = 0;
  bool written = false;
};

// Reads the STL file, writes the include file and hands every solid with a triangle
// to the run's sink. What POV-Ray could not read is left out and told through the
// observer's warning, once for the file; so is a file that is no STL file or whose
// size does not fit its binary facet count. A file without a triangle writes no include.
// Throws InputOpenError when the input cannot be opened (nothing is written then),
// FileError when the include file cannot be created or a read or write fails; the
// include file replaces an older one only when it is complete.
FileTranslation TranslateStlFile(const FileJob& job, RunContext& run);
// The same with the input opened and the include's output created by the caller, in
// that order.
FileTranslation TranslateStlFile(const FileJob& job, InputFile& input,
                                 std::unique_ptr<OutputFile> include, RunContext& run);

}  // namespace tesslar
