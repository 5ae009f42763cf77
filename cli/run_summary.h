#pragma once
// The line that ends a run of tesslar-convert that is not quiet: the files converted,
// their triangles and the scene.

#include <cstdint>
#include <string>

#include "tesslar/conversion_run.h"

namespace tesslar::cli {

// "3 Dateien konvertiert, 12.345 Dreiecke, Szene /p/tesslar_main.pov"; with the files
// that were not converted or not whole ("2 von 3 Dateien konvertiert, davon 1
// fehlerhaft, ..."), and for a run that failed, that no file changed. Empty when no
// file was converted: the run's own last message says that the scene stays as it was.
std::string RunSummary(const RunOutcome& outcome);

// A count (0 or more) with a dot between groups of three digits, as German writes
// counts: "12.345".
std::string GroupedNumber(std::int64_t number);

}  // namespace tesslar::cli
