#pragma once
// Hands every event on to each of a file's listeners in turn, in the order they were
// added. Whether runs of facets may be taken is told with each listener: only when every
// one of them takes runs (see RunListener) does the fan-out take them, with what any of
// them needs recorded.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "facets/facet_listener.h"
#include "facets/run_listener.h"

namespace tesslar {

class FacetFanOut final : public FacetListener {
 public:
  // A listener that sees every facet itself: the file is read without runs.
  void Add(FacetListener& listener) {
    AddListener(listener);
    everyTakesRuns_ = false;
  }
  // A listener whose run side is runs (mostly the listener itself).
  void Add(FacetListener& listener, RunListener& runs) {
    AddListener(listener);
    runListeners_.push_back(&runs);
    const RunRecords needed = runs.RunRecordsNeeded();
    records_.triangles = records_.triangles || needed.triangles;
    records_.extents = records_.extents || needed.extents;
    records_.indexed = records_.indexed || needed.indexed;
    records_.corners = records_.corners || needed.corners;
  }

  void SolidBegun(std::int64_t number, std::string_view name) override {
    for (FacetListener* listener : listeners_) listener->SolidBegun(number, name);
  }
  void FacetRead(const Facet& facet) override {
    for (FacetListener* listener : listeners_) listener->FacetRead(facet);
  }
  void LooseFacetRead(const Facet& facet) override {
    for (FacetListener* listener : listeners_) listener->LooseFacetRead(facet);
  }
  void SolidEnded() override {
    for (FacetListener* listener : listeners_) listener->SolidEnded();
  }
  bool NeedsValues() const override { return needsValues_; }

  // What a run must record for all of them; nullopt when some listener takes no runs.
  std::optional<RunRecords> RunsTaken() const {
    if (!everyTakesRuns_) return std::nullopt;
    return records_;
  }
  void RunRead(const FacetRun& run) {
    for (RunListener* listener : runListeners_) listener->RunRead(run);
  }

 private:
  void AddListener(FacetListener& listener) {
    listeners_.push_back(&listener);
    needsValues_ = needsValues_ || listener.NeedsValues();
  }

  std::vector<FacetListener*> listeners_;
  std::vector<RunListener*> runListeners_;
  bool needsValues_ = false;
  bool everyTakesRuns_ = true;
  RunRecords records_;
};

}  // namespace tesslar
