#pragma once
// The chunk path's way into a file's facets: where a run of facets read on other cores
// may be taken in place of its lines (the facets stand quiet), and taking it, so that the
// listeners, the counters and the progress end as if the run's lines had been read one
// by one.

#include <cstdint>
#include <optional>
#include <span>

#include "facets/facet_fan_out.h"
#include "facets/run_listener.h"
#include "read/facet_assembler.h"

namespace tesslar {

class RunEntry {
 public:
  explicit RunEntry(FacetAssembler& facets) : facets_(facets) {}

  // What a run must record for the file's listeners; nullopt when some listener takes
  // none.
  std::optional<RunRecords> RunsTaken() const { return facets_.listener_.RunsTaken(); }

  // Whether a run of well-formed text facets may be taken here: a solid is open and
  // declared and no facet is open, so that such facets would change nothing but the
  // counters and go to FacetRead one by one.
  bool TextQuiet() const {
    return facets_.solidOpen_ && facets_.solidDeclared_ && !facets_.facetOpen_ && !facets_.binary_;
  }
  // The same for a run of binary facets: the solid is declared.
  bool BinaryQuiet() const {
    return facets_.solidOpen_ && facets_.solidDeclared_ && facets_.binary_;
  }

  // What a run adds to the counters, in all or up to a point within it.
  struct Counts {
    std::int64_t lines = 0;
    std::int64_t countedBytes = 0;
    std::int64_t facets = 0;
  };
  // Takes such a run as if read there: its facets go to the listeners at once, the
  // counters grow by total, and the progress is told as if the lines had been read up to
  // each of steps (points within the run, in order) and then to its end.
  void Take(const Counts& total, std::span<const Counts> steps, const FacetRun& run) {
    facets_.listener_.RunRead(run);
    const RunCounters before = facets_.counters_;
    for (const Counts& step : steps) {
      CountTo(before, step);
      facets_.progress_.LineDone();
    }
    CountTo(before, total);
    facets_.line_ += total.lines;
    facets_.progress_.LineDone();
  }

 private:
  void CountTo(const RunCounters& before, const Counts& counts) {
    RunCounters& counters = facets_.counters_;
    counters.Rows = before.Rows + counts.lines;
    counters.BytesRead = before.BytesRead + counts.countedBytes;
    counters.Triangles = before.Triangles + counts.facets;
  }

  FacetAssembler& facets_;
};

}  // namespace tesslar
