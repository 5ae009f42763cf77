#include "tesslar/coarse_triangles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace tesslar {
namespace {

constexpr std::size_t kFloats = StoredMesh::kFloatsPerTriangle;

// The unit square in the z = 0 plane in n x n cells of two triangles each, with
// corners shared as an STL file repeats them.
std::vector<float> Square(int n) {
  std::vector<float> corners;
  const auto at = [&](int i, int j) {
    corners.insert(corners.end(), {static_cast<float>(i) / static_cast<float>(n),
                                   static_cast<float>(j) / static_cast<float>(n), 0.0f});
  };
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) {
      at(i, j), at(i + 1, j), at(i + 1, j + 1);
      at(i, j), at(i + 1, j + 1), at(i, j + 1);
    }
  }
  return corners;
}

double Area(const std::vector<float>& corners) {
  double area = 0;
  for (std::size_t t = 0; t < corners.size(); t += kFloats) {
    const double ux = corners[t + 3] - corners[t];
    const double uy = corners[t + 4] - corners[t + 1];
    const double vx = corners[t + 6] - corners[t];
    const double vy = corners[t + 7] - corners[t + 1];
    area += std::fabs(ux * vy - uy * vx) / 2;
  }
  return area;
}

TEST(CoarseTriangles, FewerTrianglesCoverTheSameSurfaceWithoutHoles) {
  TriangleStore store;
  store.meshes.push_back({"SW_Mesh_1", 0, false, Square(200)});  // 80 000 triangles
  store.meshes.push_back({"SW_Mesh_2", 1, false, Square(2)});    // 8: kept as they are
  const std::vector<std::vector<float>> coarse = CoarseTriangles(store, 5000);
  ASSERT_EQ(coarse.size(), 2u);
  const std::size_t kept = coarse[0].size() / kFloats;
  EXPECT_LE(kept + 8, 5000u);
  EXPECT_GT(kept, 500u);
  // Merged corners stay inside the square, and every part of it stays covered: the
  // outer corners keep their cells' means, so a border strip under a cell may go.
  for (std::size_t i = 0; i < coarse[0].size(); i += 3) {
    EXPECT_GE(coarse[0][i], 0.0f);
    EXPECT_LE(coarse[0][i], 1.0f);
    EXPECT_EQ(coarse[0][i + 2], 0.0f);
  }
  EXPECT_NEAR(Area(coarse[0]), 1.0, 4.0 / std::sqrt(static_cast<double>(kept)));
  EXPECT_EQ(coarse[1], store.meshes[1].corners);
}

TEST(CoarseTriangles, SoupOfUnconnectedTrianglesIsThinnedToTheBudget) {
  // Large triangles whose corners lie anywhere in the unit cube: merging corners in
  // cells keeps nearly every one of them.
  std::vector<float> soup;
  std::uint32_t state = 12345;
  for (int i = 0; i < 9 * 20000; ++i) {
    state = state * 1664525u + 1013904223u;
    soup.push_back(static_cast<float>(state >> 8) / static_cast<float>(1u << 24));
  }
  TriangleStore store;
  store.meshes.push_back({"SW_Mesh_1", 0, false, soup});
  const std::vector<std::vector<float>> coarse = CoarseTriangles(store, 1000);
  ASSERT_EQ(coarse.size(), 1u);
  EXPECT_LE(coarse[0].size() / kFloats, 1000u);
  EXPECT_GT(coarse[0].size() / kFloats, 500u);
}

TEST(CoarseTriangles, NoCopyWithinTheBudget) {
  TriangleStore store;
  store.meshes.push_back({"SW_Mesh_1", 0, false, Square(10)});
  EXPECT_TRUE(CoarseTriangles(store, 200).empty());
  EXPECT_FALSE(CoarseTriangles(store, 199).empty());
}

TEST(CoarseCorners, CellsLargerThanTheMeshLeaveNothingAndTinyCellsEverything) {
  const std::vector<float> square = Square(4);
  EXPECT_TRUE(CoarseCorners(square, 10.0).empty());
  EXPECT_EQ(CoarseCorners(square, 1e-6), square);
}

}  // namespace
// Each position once, and the triangles rebuilt from the numbers exactly as they were;
// a square of n x n cells has (n + 1)^2 corners, past the table's first size at 40.
TEST(ShareCorners, EachPositionOnceAndEveryTriangleAsItWas) {
  for (const int n : {1, 3, 40}) {
    const std::vector<float> corners = Square(n);
    const SharedCorners shared = ShareCorners(corners);
    EXPECT_EQ(shared.positions.size(), 3u * static_cast<std::size_t>((n + 1) * (n + 1))) << n;
    ASSERT_EQ(shared.triangles.size(), corners.size() / 3) << n;
    for (std::size_t v = 0; v < shared.triangles.size(); ++v) {
      ASSERT_LT(shared.triangles[v], shared.positions.size() / 3);
      for (std::size_t axis = 0; axis < 3; ++axis) {
        ASSERT_EQ(shared.positions[3 * shared.triangles[v] + axis], corners[3 * v + axis]);
      }
    }
  }
}

// Compared bit for bit: -0 and 0 stay two positions, the same place drawn twice.
TEST(ShareCorners, PositionsAreTheSameOnlyBitForBit) {
  const std::vector<float> corners = {0, 0, 0, -0.0f, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1, 0};
  const SharedCorners shared = ShareCorners(corners);
  EXPECT_EQ(shared.positions.size(), 4u * 3);
  EXPECT_EQ(shared.triangles, (std::vector<std::uint32_t>{0, 1, 2, 2, 0, 3}));
}

}  // namespace tesslar
