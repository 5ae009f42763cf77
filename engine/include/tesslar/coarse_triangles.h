#pragma once
// Copies of a run's stored triangles for drawing them. A coarser copy, for a picture
// that must follow the mouse: the corners that fall into one cell of a grid are merged
// into their mean, and the triangles that lose a corner by it are dropped. A closed
// surface stays closed, so the coarse picture has no holes, only less detail. And the
// same triangles with each corner once, for a renderer that then computes it once.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "tesslar/triangle_store.h"

namespace tesslar {

// The corners of each mesh of triangles (in its order) with at most budget triangles in
// all; the grid's cell is cube-shaped, the same for every mesh, as coarse as the budget
// needs. Where merging corners cannot bring the count down (triangles that share no
// corners), every k-th triangle is kept. Empty when the store holds no more than budget
// triangles: it needs no coarse copy. A mesh of a few triangles is kept as it is.
std::vector<std::vector<float>> CoarseTriangles(const TriangleStore& triangles, std::size_t budget);

// The same for one mesh with cells of this edge length (positive).
std::vector<float> CoarseCorners(const std::vector<float>& corners, double cell);

// One mesh's triangles with their corners shared: each position once (x, y, z, in the
// order met), and three numbers of positions for each triangle, in its order.
struct SharedCorners {
  std::vector<float> positions;
  std::vector<std::uint32_t> triangles;
};
// Positions are the same where all three floats are (bit for bit). Empty for a mesh of
// more corners than the numbers can count.
SharedCorners ShareCorners(const std::vector<float>& corners);

// The smooth normal of each corner of one mesh's triangles (x, y, z, in the corners'
// order), as the scene's mesh2 computes them with this crease angle in degrees: faces
// meeting at a corner at less than it share their normals' mean. Empty for a mesh of
// more corners than the numbers can count.
std::vector<float> SmoothCornerNormals(const std::vector<float>& corners, double creaseDegrees);

}  // namespace tesslar
