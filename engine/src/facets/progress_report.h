#pragma once
// When a run tells its observer how far it got: once per block of input, never per
// line. A line costs a few nanoseconds to read, a report several virtual calls and,
// in a front end, a look at the clock; reports per block are still far more often
// than anyone can see. Nothing at all is told to an observer that wants no progress.

#include <cstdint>
#include <limits>

#include "facets/run_counters.h"
#include "tesslar/run_observer.h"

namespace tesslar {

class ProgressReport {
 public:
  // The progress count (bytes, see RunCounters) between two reports.
  static constexpr std::int64_t kBlock = std::int64_t{1} << 16;

  ProgressReport(RunObserver& observer, const RunCounters& counters)
      : observer_(observer),
        counters_(counters),
        wanted_(observer.WantsProgress()),
        next_(wanted_ ? counters.BytesRead + kBlock : kNever) {}

  // After each line (or binary record): reports when a block is complete.
  void LineDone() {
    if (counters_.BytesRead >= next_) [[unlikely]]
      Tell();
  }
  // The counts as they are now, at the end of a file.
  void Finish() {
    if (wanted_) Tell();
  }

 private:
  static constexpr std::int64_t kNever = std::numeric_limits<std::int64_t>::max();

  void Tell() {
    observer_.ShowRowCount(counters_.Rows);
    observer_.ShowTriangleCount(counters_.Triangles);
    observer_.ShowProgress(counters_.BytesRead);
    observer_.Refresh();
    next_ = counters_.BytesRead + kBlock;
  }

  RunObserver& observer_;
  const RunCounters& counters_;
  const bool wanted_;
  std::int64_t next_;  // the progress count that completes the block in work
};

}  // namespace tesslar
