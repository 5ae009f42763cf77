/*
 * Checks the normals that ComputeSmoothNormals gives for small meshes whose right answer follows
 * from their geometry: a cube, the side of a cylinder and two faces folded along a common edge.
 * The result is read in two steps, indices[face][corner] giving a place in normals, so the tests
 * can compare directions and also whether two corners share one normal.
 */
#include "write/smooth_normals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace tesslar {
namespace {

struct Mesh {
  std::vector<Point> points;
  std::vector<Face> faces;
};

// A unit cube of twelve faces, outward.
Mesh Cube() {
  Mesh m;
  // The bits of i are the coordinates, x lowest: corner 5, binary 101, is (1, 0, 1). The face
  // table below relies on this numbering.
  for (int i = 0; i < 8; ++i)
    m.points.push_back({double(i & 1), double(i >> 1 & 1), double(i >> 2)});
  m.faces = {{0, 2, 1}, {1, 2, 3}, {4, 5, 6}, {5, 7, 6}, {0, 1, 4}, {1, 5, 4},
             {2, 6, 3}, {3, 6, 7}, {0, 4, 2}, {2, 4, 6}, {1, 3, 5}, {3, 7, 5}};
  return m;
}

// The side of a cylinder of radius 1 around z: sides quads of two faces, height 1.
Mesh Cylinder(int sides) {
  Mesh m;
  for (int i = 0; i < sides; ++i) {
    const double a = 2 * std::numbers::pi * i / sides;
    m.points.push_back({std::cos(a), std::sin(a), 0});
    m.points.push_back({std::cos(a), std::sin(a), 1});
  }
  const auto n = static_cast<std::uint32_t>(2 * sides);
  // Even points lie at the bottom, odd ones above them. The remainder joins the last quad to the
  // first: with 24 sides n is 48, and from i = 46 the next points are 0 and 1.
  for (std::uint32_t i = 0; i < n; i += 2) {
    m.faces.push_back({i, (i + 2) % n, i + 1});
    m.faces.push_back({i + 1, (i + 2) % n, (i + 3) % n});
  }
  return m;
}

// Two faces sharing the edge from (0,0,0) to (1,0,0), the second folded by degrees.
Mesh Hinge(double degrees) {
  // At 0 degrees the fourth point is (0, -1, 0) and both normals are (0, 0, 1). Folding turns the
  // second to (0, sin a, cos a), so the fold is the angle between the normals.
  const double a = degrees * std::numbers::pi / 180;
  return {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, -std::cos(a), std::sin(a)}},
          {{0, 1, 2}, {1, 0, 3}}};
}

Point Sub(const Point& a, const Point& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Point FaceNormal(const Mesh& m, const Face& f) {
  const Point u = Sub(m.points[f[1]], m.points[f[0]]);
  const Point v = Sub(m.points[f[2]], m.points[f[0]]);
  const Point n = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
  // Needs a face with area: with a length of 0 the division would give no usable normal.
  const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  return {n[0] / length, n[1] / length, n[2] / length};
}
void ExpectNear(const Point& a, const Point& b, const std::string& where) {
  for (std::size_t k = 0; k < 3; ++k) EXPECT_NEAR(a[k], b[k], 1e-9) << where;
}

TEST(SmoothNormals, CubeStaysFlatAtThirtyDegrees) {
  const Mesh cube = Cube();
  const SmoothNormals smooth = ComputeSmoothNormals(cube.points, cube.faces, 30);
  ASSERT_EQ(smooth.indices.size(), cube.faces.size());
  for (std::size_t f = 0; f < cube.faces.size(); ++f) {
    for (const std::uint32_t n : smooth.indices[f]) {
      ExpectNear(smooth.normals[n], FaceNormal(cube, cube.faces[f]), "face " + std::to_string(f));
    }
  }
  // Both faces of a side share the normals of their common corners: 3 sides at 8 corners.
  EXPECT_EQ(smooth.normals.size(), 24u);
}

TEST(SmoothNormals, CylinderSideIsSmoothWithRadialNormals) {
  // Each vertex touches two triangles of one neighbouring quad and one of the other, so a plain
  // mean of the face normals would lean to one side; the radial normal asks that both quads weigh
  // the same.
  const Mesh cylinder = Cylinder(24);  // 15 degrees between neighbouring sides
  const SmoothNormals smooth = ComputeSmoothNormals(cylinder.points, cylinder.faces, 30);
  for (std::size_t f = 0; f < cylinder.faces.size(); ++f) {
    for (std::size_t c = 0; c < 3; ++c) {
      const Point& p = cylinder.points[cylinder.faces[f][c]];
      ExpectNear(smooth.normals[smooth.indices[f][c]], {p[0], p[1], 0},
                 "face " + std::to_string(f));
    }
  }
  EXPECT_EQ(smooth.normals.size(), cylinder.points.size());  // one per vertex
}

TEST(SmoothNormals, CreaseAtTheAngleLimit) {
  struct Case {
    double fold;
    double crease;
    bool smooth;
  };
  for (const Case c : {Case{29.9, 30, true}, Case{30.1, 30, false}, Case{60, 61, true},
                       Case{10, 0, false}, Case{179, 180, true}}) {
    const Mesh hinge = Hinge(c.fold);
    const SmoothNormals smooth = ComputeSmoothNormals(hinge.points, hinge.faces, c.crease);
    // Sharing is judged by index, not by direction: equal normals stored twice would count as not
    // shared.
    const bool shared = smooth.indices[0][0] == smooth.indices[1][1];  // both at (0,0,0)
    EXPECT_EQ(shared, c.smooth) << c.fold << " degrees at crease " << c.crease;
    if (!c.smooth)
      ExpectNear(smooth.normals[smooth.indices[1][1]], FaceNormal(hinge, hinge.faces[1]), "");
  }
}

TEST(SmoothNormals, FacesOfZeroAreaTakeNoPart) {
  Mesh hinge = Hinge(20);
  // A face with two equal corners, and one with three corners in a row.
  hinge.points.push_back({0.5, 0, 0});
  hinge.faces.push_back({0, 1, 1});
  hinge.faces.push_back({0, 4, 1});
  const SmoothNormals with = ComputeSmoothNormals(hinge.points, hinge.faces, 30);
  const Mesh plain = Hinge(20);
  const SmoothNormals without = ComputeSmoothNormals(plain.points, plain.faces, 30);
  // Values are compared, not indices, since the extra faces may change the numbering.
  for (std::size_t f = 0; f < 2; ++f) {
    for (std::size_t c = 0; c < 3; ++c) {
      ExpectNear(with.normals[with.indices[f][c]], without.normals[without.indices[f][c]],
                 "face " + std::to_string(f));
    }
  }
  for (const std::uint32_t n : with.indices[2]) {
    EXPECT_TRUE(std::isfinite(with.normals[n][0] + with.normals[n][1] + with.normals[n][2]));
  }
}

}  // namespace
}  // namespace tesslar
