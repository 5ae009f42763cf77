#pragma once
// Translation of one ASCII STL file into its mesh include file, line by line.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "mesh_sink.h"
#include "run_environment.h"
#include "run_observer.h"

namespace tesslar {

// Tokens 1 to 10 of one line (slot 0 unused), empty where the line has fewer words.
// They point into the line and are valid as long as it is.
using LineTokens = std::array<std::string_view, 11>;

// Words are separated by runs of blanks and tabs; words after the tenth are ignored.
LineTokens SplitLine(std::string_view line);

// Run-wide counters, passed to the translation of every file and never reset between files.
struct RunCounters {
  std::int64_t Rows = 0;       // lines read, every line counted
  std::int64_t Triangles = 0;  // "endloop" lines met
  std::int64_t BytesRead = 0;  // sum of every line's length in bytes plus 2
  int VertexPhase = 0;         // vertex lines since the last one that ended a triangle
};

// Reads the STL file, writes the include file and hands every solid to sink.
// Throws InputOpenError when the input cannot be opened (nothing is written then),
// FileError when the include file cannot be created or a read or write fails; the
// include file replaces an older one only when it is complete.
void TranslateStlFile(const std::string& inputPath, const std::string& includePath,
                      std::int32_t meshNumber, RunCounters& counters, RunObserver& observer,
                      MeshSink& sink, const RunEnvironment& environment = RunEnvironment::System());

}  // namespace tesslar
