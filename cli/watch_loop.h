#pragma once
// --watch: the run, and the same run again whenever one of its files has been saved
// anew, replaced or created again, until a signal ends the process.

#include <functional>
#include <string>

#include "command_line.h"
#include "tesslar/conversion_run.h"

namespace tesslar::cli {

// The line that ends a run, made from its outcome (empty: none).
using SummaryOf = std::function<std::string(const RunOutcome&)>;
// One run and whatever the options ask after it (a preview), ended by the line
// summaryOf makes; its exit status.
using RunAndSummary = std::function<int(const RunRequest&, const SummaryOf& summaryOf)>;

// Runs once with the usual summary, then whenever the files have changed and settled
// (tesslar/file_watcher.h), each run with one line that names the files and the time.
// A signal ends the process as tesslar/interrupt_cleanup.h says, also between runs;
// returns only when the files cannot be watched, with status 2 and the reason told.
int WatchAndRun(const RunRequest& request, const RunAndSummary& run);

}  // namespace tesslar::cli
