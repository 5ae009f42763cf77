#pragma once
// The axis-aligned extents of a mesh or an assembly: the least and the greatest
// coordinate on each axis of the vertices seen.

#include <algorithm>
#include <array>
#include <cmath>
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
  // Halved after the sum where the sum is finite, else before it: the middle of extents
  // near the largest double overflows the first way.
  Vector3 Center() const {
    const auto middle = [](double low, double high) {
      const double sum = low + high;
      return std::isfinite(sum) ? sum / 2 : low / 2 + high / 2;
    };
    return {middle(min[0], max[0]), middle(min[1], max[1]), middle(min[2], max[2])};
  }

  friend bool operator==(const Extents&, const Extents&) = default;

 private:
  static constexpr double kNone = std::numeric_limits<double>::infinity();
};

}  // namespace tesslar
