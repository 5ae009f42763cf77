#pragma once
// Translation of one STL file, text or binary, into its mesh include file.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "run/run_counters.h"
#include "tesslar/conversion_options.h"
#include "tesslar/run_environment.h"
#include "tesslar/run_observer.h"
#include "write/mesh_sink.h"
#include "write/part_names.h"

namespace tesslar {

// Tokens 1 to 10 of one line (slot 0 unused), empty where the line has fewer words.
// They point into the line and are valid as long as it is.
using LineTokens = std::array<std::string_view, 11>;

// Words are separated by runs of blanks and tabs; words after the tenth are ignored.
LineTokens SplitLine(std::string_view line);

// Reads the STL file, writes the include file and hands every solid with a triangle
// to sink. What POV-Ray could not read is left out and told through the observer's
// warning, once for the file; returns the number of such faults.
// Throws InputOpenError when the input cannot be opened (nothing is written then),
// FileError when the include file cannot be created or a read or write fails; the
// include file replaces an older one only when it is complete.
// names: the aliases given so far in the run, when options ask for them; without, the
// file's names are unique among themselves only.
std::int64_t TranslateStlFile(const std::string& inputPath, const std::string& includePath,
                              std::int32_t meshNumber, RunCounters& counters, RunObserver& observer,
                              MeshSink& sink,
                              const RunEnvironment& environment = RunEnvironment::System(),
                              const ConversionOptions& options = {}, PartNames* names = nullptr);

}  // namespace tesslar
