#pragma once
// A run of facets in indexed form, as the indexed writer gathers a solid: the run's
// distinct vertices in the order first met, each with the decimals of its coordinates as
// first read, and its faces over them. Built on the thread that reads the run, so that
// the writer's thread only appends it.

#include <array>
#include <span>

#include "base/pod_vector.h"
#include "facets/vertex_table.h"
#include "numbers/short_decimal.h"

namespace tesslar {

using Decimals = std::array<ShortDecimal, 3>;

// A view of an IndexedRunBuilder's run, valid while the builder is left alone.
struct IndexedRun {
  std::span<const Point> points;
  std::span<const Decimals> decimals;  // one for each point
  std::span<const Face> faces;         // numbers into points, from 0
};

class IndexedRunBuilder {
 public:
  // One facet: its nine words' values (within the range of a double) and decimals.
  void Add(const std::array<double, 9>& values, const std::array<ShortDecimal, 9>& decimals) {
    Face face;
    for (std::size_t corner = 0; corner < 3; ++corner) {
      const std::size_t x = 3 * corner;
      face[corner] =
          vertices_.Add(vertices_.Prepare(Point{values[x], values[x + 1], values[x + 2]}));
      if (face[corner] == decimals_.size()) {
        decimals_.push_back({decimals[x], decimals[x + 1], decimals[x + 2]});
      }
    }
    faces_.push_back(face);
  }
  bool empty() const { return faces_.empty(); }
  std::size_t Facets() const { return faces_.size(); }
  IndexedRun View() const;
  // Forgets the run, keeping the memory for the next.
  void Clear();

 private:
  VertexTable vertices_;
  PodVector<Decimals> decimals_;
  PodVector<Face> faces_;
};

}  // namespace tesslar
