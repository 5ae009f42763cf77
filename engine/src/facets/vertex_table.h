#pragma once
// The distinct vertices of one solid, each numbered once in the order first met: the
// vertex list of an indexed mesh. Vertices are equal when their coordinates are equal
// as numbers (0 and -0 are one).

#include <array>
#include <bit>
#include <cstdint>
#include <vector>

#include "base/pod_vector.h"
#include "tesslar/extents.h"

namespace tesslar {

using Point = Vector3;
// A triangle of an indexed mesh: the numbers of its corners' vertices.
using Face = std::array<std::uint32_t, 3>;

class VertexTable {
 public:
  // A vertex ready to be added, its slot on the way into the cache.
  struct Prepared {
    Point point;
    std::uint64_t hash;
  };
  // Prepares a vertex: adding it some time later, after other work, finds its slot in
  // the cache instead of waiting for memory as a table of a large solid makes it.
  Prepared Prepare(const Point& point) const {
    // Adding 0 turns -0 into 0, so that both find the same slot and compare equal.
    Prepared prepared{{point[0] + 0.0, point[1] + 0.0, point[2] + 0.0}, 0};
    prepared.hash = HashOf(prepared.point);
    if (!slots_.empty()) __builtin_prefetch(&slots_[prepared.hash & (slots_.size() - 1)]);
    return prepared;
  }
  // The vertex's number, from 0; a new vertex gets the next one.
  std::uint32_t Add(const Prepared& prepared);

  const PodVector<Point>& points() const { return points_; }
  void Clear();
  // Forgets the vertices, keeping the memory.
  void Reset();

  // The hash of a prepared point, equal for equal points.
  static std::uint64_t HashOf(const Point& p) {
    std::uint64_t h = 0x9E3779B97F4A7C15u;
    for (const double coordinate : p) {
      h = (h ^ std::bit_cast<std::uint64_t>(coordinate)) * 0xBF58476D1CE4E5B9u;
      h ^= h >> 31;
    }
    return h;
  }

 private:
  void Grow();

  PodVector<Point> points_;
  // Open addressing: in each slot the number + 1 of its vertex in the low half, 0 for a
  // free slot, and the high half of the vertex's hash, so that most vertices that
  // differ are told apart without a look at their points. At most half are taken.
  std::vector<std::uint64_t> slots_;
};

}  // namespace tesslar
