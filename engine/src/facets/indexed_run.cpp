/*
 * Lends the gathered run as spans, without copying, and empties it for reuse.
 */
#include "facets/indexed_run.h"

namespace tesslar {

IndexedRun IndexedRunBuilder::View() const {
  const PodVector<Point>& points = vertices_.points();
  return {{points.data(), points.size()},
          {decimals_.data(), decimals_.size()},
          {faces_.data(), faces_.size()}};
}

void IndexedRunBuilder::Clear() {
  // All three are emptied together: Add takes a vertex number equal to decimals_.size() as new.
  vertices_.Reset();
  decimals_.Resize(0);
  faces_.Resize(0);
}

}  // namespace tesslar
