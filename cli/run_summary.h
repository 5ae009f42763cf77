#pragma once
// The line that ends a run of tesslar-convert that is not quiet: the files converted,
// their triangles and the scene.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tesslar/conversion_run.h"

namespace tesslar::cli {

// "3 Dateien konvertiert, 12.345 Dreiecke, Szene /p/tesslar_main.pov"; with the files
// that were not converted or not whole ("2 von 3 Dateien konvertiert, davon 1
// fehlerhaft, ..."), and for a run that failed, that no file changed. Empty when no
// file was converted: the run's own last message says that the scene stays as it was.
std::string RunSummary(const RunOutcome& outcome);

// The line of a run that --watch started again, after the time of day, for the files
// whose change started it: "12:31:04 neu konvertiert: teil.stl, 4.520 Dreiecke"; for a
// run of more files, or of files not all converted or whole, the run's files after its
// triangles ("..., 12.345 Dreiecke (2 von 3 Dateien konvertiert)"); "12:31:04 nicht
// konvertiert: teil.stl" for the changed files that were not converted, after those that
// were ("...; nicht konvertiert: b.stl"); for a run that failed, that no file changed.
// names: the run's files; changed: the indexes of those whose change started it.
std::string WatchRunSummary(std::string_view time, const std::vector<std::string>& names,
                            const std::vector<std::size_t>& changed, const RunOutcome& outcome);

// A count (0 or more) with a dot between groups of three digits, as German writes
// counts: "12.345".
std::string GroupedNumber(std::int64_t number);

}  // namespace tesslar::cli
