#pragma once
// The axis-aligned extents of a mesh or an assembly: the least and the greatest
// coordinate on each axis of the vertices seen.

#include <algorithm>
#include <array>
#include <limits>

namespace tesslar {

using Vector3 = std::array<double, 3>;

struct Extents {
  // Empty extents hold +inf as minimum and -inf as maximum, so that every axis takes
  // any number added with one comparison each way.
  Vector3 min{kNone, kNone, kNone};
  Vector3 max{-kNone, -kNone, -kNone};

  // True until every axis has seen a coordinate.
  bool Empty() const { return !(min[0] <= max[0] && min[1] <= max[1] && min[2] <= max[2]); }

  void Add(std::size_t axis, double value) {
    min[axis] = std::min(min[axis], value);
    max[axis] = std::max(max[axis], value);
  }
  void Add(const Vector3& point) {
    for (std::size_t axis = 0; axis < 3; ++axis) Add(axis, point[axis]);
  }
  void Merge(const Extents& other) {
    for (std::size_t axis = 0; axis < 3; ++axis) {
      min[axis] = std::min(min[axis], other.min[axis]);
      max[axis] = std::max(max[axis], other.max[axis]);
    }
  }
  Vector3 Center() const {
    return {(min[0] + max[0]) / 2, (min[1] + max[1]) / 2, (min[2] + max[2]) / 2};
  }

  friend bool operator==(const Extents&, const Extents&) = default;

 private:
  static constexpr double kNone = std::numeric_limits<double>::infinity();
};

}  // namespace tesslar
