#include "tesslar/coarse_triangles.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "tesslar/extents.h"
#include "write/smooth_normals.h"

namespace tesslar {

namespace {

constexpr std::size_t kFloats = StoredMesh::kFloatsPerTriangle;
// Meshes this small stay as they are: they cost little and may vanish in a coarse grid.
constexpr std::size_t kKeptTriangles = 256;
// The grid's cells along the assembly's longest side to start with.
constexpr double kFirstCellsPerSide = 256;

// The cells met so far, numbered in the order met: open addressing on the cell's key,
// growing to stay at most half full.
class CellTable {
 public:
  std::uint32_t Number(std::uint64_t key) {
    if (2 * (count_ + 1) > keys_.size()) Grow();
    std::size_t slot = Slot(key);
    while (numbers_[slot] != kFree) {
      if (keys_[slot] == key) return numbers_[slot];
      slot = (slot + 1) & (keys_.size() - 1);
    }
    keys_[slot] = key;
    numbers_[slot] = static_cast<std::uint32_t>(count_);
    return static_cast<std::uint32_t>(count_++);
  }
  std::size_t count() const { return count_; }

 private:
  static constexpr std::uint32_t kFree = 0xFFFFFFFFu;
  std::size_t Slot(std::uint64_t key) const {
    key *= 0x9E3779B97F4A7C15u;
    return static_cast<std::size_t>(key ^ (key >> 32)) & (keys_.size() - 1);
  }
  void Grow() {
    std::vector<std::uint64_t> keys = std::move(keys_);
    std::vector<std::uint32_t> numbers = std::move(numbers_);
    const std::size_t size = std::max<std::size_t>(1024, 2 * keys.size());
    keys_.assign(size, 0);
    numbers_.assign(size, kFree);
    for (std::size_t i = 0; i < keys.size(); ++i) {
      if (numbers[i] == kFree) continue;
      std::size_t slot = Slot(keys[i]);
      while (numbers_[slot] != kFree) slot = (slot + 1) & (keys_.size() - 1);
      keys_[slot] = keys[i];
      numbers_[slot] = numbers[i];
    }
  }

  std::vector<std::uint64_t> keys_;
  std::vector<std::uint32_t> numbers_;
  std::size_t count_ = 0;
};

// The positions met so far, numbered in the order met: open addressing on the bits of
// the three floats, growing to stay at most half full.
class PositionTable {
 public:
  std::uint32_t Number(const float* position, std::vector<float>& positions) {
    const std::size_t count = positions.size() / 3;
    if (2 * (count + 1) > numbers_.size()) Grow(positions);
    std::size_t slot = Slot(position);
    while (numbers_[slot] != kFree) {
      if (std::memcmp(&positions[3 * std::size_t{numbers_[slot]}], position, kBytes) == 0) {
        return numbers_[slot];
      }
      slot = (slot + 1) & (numbers_.size() - 1);
    }
    positions.insert(positions.end(), position, position + 3);
    numbers_[slot] = static_cast<std::uint32_t>(count);
    return static_cast<std::uint32_t>(count);
  }

 private:
  static constexpr std::uint32_t kFree = 0xFFFFFFFFu;
  static constexpr std::size_t kBytes = 3 * sizeof(float);

  std::size_t Slot(const float* position) const {
    std::uint32_t bits[3];
    std::memcpy(bits, position, kBytes);
    std::uint64_t key = (std::uint64_t{bits[0]} << 32 | bits[1]) * 0x9E3779B97F4A7C15u;
    key ^= std::uint64_t{bits[2]} * 0xC2B2AE3D27D4EB4Fu;
    return static_cast<std::size_t>(key ^ (key >> 29)) & (numbers_.size() - 1);
  }
  void Grow(const std::vector<float>& positions) {
    numbers_.assign(std::max<std::size_t>(1024, 2 * numbers_.size()), kFree);
    for (std::size_t n = 0; n < positions.size() / 3; ++n) {
      std::size_t slot = Slot(&positions[3 * n]);
      while (numbers_[slot] != kFree) slot = (slot + 1) & (numbers_.size() - 1);
      numbers_[slot] = static_cast<std::uint32_t>(n);
    }
  }

  std::vector<std::uint32_t> numbers_;
};

Extents ExtentsOf(const std::vector<float>& corners) {
  Extents extents;
  for (std::size_t i = 0; i < corners.size(); i += 3) {
    for (std::size_t axis = 0; axis < 3; ++axis) extents.Add(axis, corners[i + axis]);
  }
  return extents;
}

}  // namespace

std::vector<float> CoarseCorners(const std::vector<float>& corners, double cell) {
  const Extents extents = ExtentsOf(corners);
  if (extents.Empty()) return {};
  // 21 bits a coordinate make the key; a grid finer than that is no coarser copy.
  const double widest = std::max({extents.max[0] - extents.min[0], extents.max[1] - extents.min[1],
                                  extents.max[2] - extents.min[2]});
  cell = std::max(cell, widest / double(1 << 20));
  if (!(cell > 0)) return {};

  const std::size_t count = corners.size() / 3;
  CellTable table;
  std::vector<std::uint32_t> cellOf(count);
  std::vector<double> sums;  // x, y, z and the number of corners of each cell
  for (std::size_t v = 0; v < count; ++v) {
    std::uint64_t key = 0;
    for (std::size_t axis = 0; axis < 3; ++axis) {
      const double at = std::floor((corners[3 * v + axis] - extents.min[axis]) / cell);
      key = (key << 21) | static_cast<std::uint64_t>(at);
    }
    const std::uint32_t number = table.Number(key);
    if (number * std::size_t{4} == sums.size()) sums.resize(sums.size() + 4, 0.0);
    double* sum = &sums[number * std::size_t{4}];
    sum[0] += corners[3 * v];
    sum[1] += corners[3 * v + 1];
    sum[2] += corners[3 * v + 2];
    sum[3] += 1;
    cellOf[v] = number;
  }

  std::vector<float> coarse;
  for (std::size_t t = 0; t + 2 < count; t += 3) {
    const std::uint32_t a = cellOf[t];
    const std::uint32_t b = cellOf[t + 1];
    const std::uint32_t c = cellOf[t + 2];
    if (a == b || b == c || a == c) continue;
    for (const std::uint32_t number : {a, b, c}) {
      const double* sum = &sums[number * std::size_t{4}];
      for (std::size_t axis = 0; axis < 3; ++axis) {
        coarse.push_back(static_cast<float>(sum[axis] / sum[3]));
      }
    }
  }
  return coarse;
}

SharedCorners ShareCorners(const std::vector<float>& corners) {
  const std::size_t count = corners.size() / 3;
  // kFree is no number.
  if (count >= std::numeric_limits<std::uint32_t>::max()) return {};
  SharedCorners shared;
  shared.triangles.reserve(count);
  PositionTable table;
  for (std::size_t v = 0; v < count; ++v) {
    shared.triangles.push_back(table.Number(&corners[3 * v], shared.positions));
  }
  return shared;
}

std::vector<float> SmoothCornerNormals(const std::vector<float>& corners, double creaseDegrees) {
  const SharedCorners shared = ShareCorners(corners);
  if (shared.triangles.size() != corners.size() / 3) return {};
  std::vector<Point> points(shared.positions.size() / 3);
  for (std::size_t i = 0; i < points.size(); ++i) {
    points[i] = {shared.positions[3 * i], shared.positions[3 * i + 1], shared.positions[3 * i + 2]};
  }
  std::vector<Face> faces(shared.triangles.size() / 3);
  for (std::size_t i = 0; i < faces.size(); ++i) {
    faces[i] = {shared.triangles[3 * i], shared.triangles[3 * i + 1], shared.triangles[3 * i + 2]};
  }
  const SmoothNormals smooth = ComputeSmoothNormals(points, faces, creaseDegrees);
  std::vector<float> normals;
  normals.reserve(corners.size());
  for (const Face& face : smooth.indices) {
    for (const std::uint32_t index : face) {
      for (const double value : smooth.normals[index]) normals.push_back(static_cast<float>(value));
    }
  }
  return normals;
}

std::vector<std::vector<float>> CoarseTriangles(const TriangleStore& triangles,
                                                std::size_t budget) {
  if (triangles.TriangleCount() <= budget) return {};
  Extents all;
  for (const StoredMesh& mesh : triangles.meshes) all.Merge(ExtentsOf(mesh.corners));
  const double longest =
      std::max({all.max[0] - all.min[0], all.max[1] - all.min[1], all.max[2] - all.min[2]});
  double cell = longest / kFirstCellsPerSide;
  std::vector<std::vector<float>> coarse(triangles.meshes.size());
  // A surface of area A keeps about 2 A / cell^2 triangles: a grid too fine for the
  // budget is made coarser by the square root of the excess, a few times at most.
  std::size_t kept = 0;
  for (int attempt = 0; attempt < 4; ++attempt) {
    kept = 0;
    for (std::size_t i = 0; i < triangles.meshes.size(); ++i) {
      const std::vector<float>& corners = triangles.meshes[i].corners;
      coarse[i] =
          corners.size() <= kKeptTriangles * kFloats ? corners : CoarseCorners(corners, cell);
      kept += coarse[i].size() / kFloats;
    }
    if (kept <= budget || !(cell > 0)) break;
    cell *= std::sqrt(static_cast<double>(kept) / static_cast<double>(budget)) * 1.05;
  }
  // Triangles that share no corners, as a soup of them, merge little: of those, every
  // k-th is kept.
  if (kept > budget) {
    const std::size_t stride = (kept + budget - 1) / budget;
    for (std::vector<float>& corners : coarse) {
      std::size_t to = 0;
      for (std::size_t from = 0; from < corners.size(); from += stride * kFloats, to += kFloats) {
        std::copy_n(corners.begin() + static_cast<std::ptrdiff_t>(from), kFloats,
                    corners.begin() + static_cast<std::ptrdiff_t>(to));
      }
      corners.resize(to);
    }
  }
  return coarse;
}

}  // namespace tesslar
