#pragma once
// The optional side of a listener that can take runs of facets read on other cores
// (pipeline/): in place of FacetRead for each facet of the run, it is handed what it
// asked to be recorded of them. A listener without it sees every facet itself.

#include <span>
#include <string_view>

#include "facets/indexed_run.h"
#include "tesslar/extents.h"

namespace tesslar {

// What a listener needs kept of a run of facets (see FacetRun) in place of the facets.
struct RunRecords {
  bool triangles = false;  // their text as a plain mesh writes it
  bool extents = false;    // the extents of their values
  bool indexed = false;    // the run in indexed form, from the words' numbers
  bool corners = false;    // their corners as floats
};

// Facets of a declared solid, one after the other, each well formed (three vertices of
// numbers within the range of a double, words as they stand), read away from the line
// loop: what each of them would have been told, recorded as RunRecords asked. All of it
// is valid for the call only.
struct FacetRun {
  // Each as MeshIncludeFile::Triangle writes it, in order.
  std::string_view triangles;
  Extents extents;
  IndexedRun indexed;
  // x, y, z of each corner as floats, nine for each facet whose nine are all finite, in
  // order.
  std::span<const float> corners;
};

class RunListener {
 public:
  virtual ~RunListener() = default;

  // What it needs recorded of a run.
  virtual RunRecords RunRecordsNeeded() const = 0;
  // In place of FacetRead for each facet of the run.
  virtual void RunRead(const FacetRun& run) = 0;
};

}  // namespace tesslar
