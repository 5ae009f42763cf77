#include "watch_loop.h"

#include <cstdio>
#include <iterator>
#include <memory>
#include <vector>

#include "printable_text.h"
#include "run_summary.h"
#include "tesslar/clock.h"
#include "tesslar/file_watcher.h"
#include "tesslar/mod_std.h"

namespace tesslar::cli {

namespace {

constexpr int kCannotWatch = 2;

// "12:31:04", the local time as a log line starts with it.
std::string TimeOfDay() { return SystemClock::Instance().TimeOfDay(); }

// A line of the watch itself, which starts with the time as the lines of its runs do.
void PrintWatchLine(const std::string& text) {
  PrintMessage(stderr, TimeOfDay() + " " + text);
  std::fflush(stderr);
}

}  // namespace

int WatchAndRun(const RunRequest& request, const RunAndSummary& run) {
  const std::vector<std::string>& names = request.names;
  std::vector<std::string> paths;
  paths.reserve(names.size());
  for (const std::string& name : names) paths.push_back(JoinPath(request.directory, name));
  try {
    // Watched from before the first run on: a save while it reads is not missed.
    const std::unique_ptr<FileWatcher> watcher = WatchFiles(paths);
    SettledChanges changes(*watcher, paths.size(), kWatchQuietTime);
    run(request, RunSummary);
    if (!request.quiet) {
      PrintMessage(stderr, names.size() == 1 ? "1 Datei wird beobachtet, Strg+C beendet"
                                             : GroupedNumber(std::ssize(names)) +
                                                   " Dateien werden beobachtet, Strg+C beendet");
      std::fflush(stderr);
    }
    for (;;) {
      const FileChanges next = changes.Next();
      for (const std::size_t i : next.deleted) {
        PrintWatchLine(WatchedFileGone(names[i], names.size()));
      }
      if (next.changed.empty()) continue;
      run(request, [&](const RunOutcome& outcome) {
        return WatchRunSummary(TimeOfDay(), names, next.changed, outcome);
      });
    }
  } catch (const WatchError& error) {
    PrintMessage(stderr, error.what());
    return kCannotWatch;
  }
}

}  // namespace tesslar::cli
