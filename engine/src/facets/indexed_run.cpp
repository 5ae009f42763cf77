#include "facets/indexed_run.h"

namespace tesslar {

IndexedRun IndexedRunBuilder::View() const {
  const PodVector<Point>& points = vertices_.points();
  return {{points.data(), points.size()},
          {decimals_.data(), decimals_.size()},
          {faces_.data(), faces_.size()}};
}

void IndexedRunBuilder::Clear() {
  vertices_.Clear();
  decimals_.clear();
  faces_.clear();
}

}  // namespace tesslar
