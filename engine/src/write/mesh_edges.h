#pragma once
// The edges of a kept mesh: its corners welded where they stand at the same place,
// and each edge with the faces that share it. What closedness and the drawn edges
// are measured from.

#include <array>
#include <cstdint>
#include <vector>

#include "tesslar/extents.h"
#include "tesslar/triangle_store.h"

namespace tesslar {

struct MeshEdge {
  std::uint32_t from = 0;  // corners, the lower index first
  std::uint32_t to = 0;
  std::uint32_t faceCount = 0;
  // The first two faces that share the edge, and whether they run along it in
  // opposite directions, as two faces of a closed surface do.
  std::array<std::uint32_t, 2> faces{};
  bool opposite = false;
};

struct MeshEdges {
  std::vector<Vector3> corners;                     // welded
  std::vector<std::array<std::uint32_t, 3>> faces;  // corners of each face with an area
  std::vector<Vector3> normals;                     // of each face, of unit length
  std::vector<MeshEdge> edges;
};

// The edges of mesh. Faces whose corners are not three places are left out: they
// have no side and close nothing.
MeshEdges EdgesOf(const StoredMesh& mesh);

// Whether the surface is closed: every edge shared by exactly two faces that run along
// it in opposite directions. A mesh without a face is not.
bool IsClosed(const MeshEdges& edges);

}  // namespace tesslar
