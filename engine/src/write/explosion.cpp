// The exploded view of an assembly: each solid moved away from the assembly's centre
// along the line from that centre to its own, by the factor times that distance.

#include <cmath>

#include "tesslar/technical_facts.h"

namespace tesslar {

// Turns the extents of meshes into one offset per mesh, and offsets back into the extents of the
// moved assembly. The two overloads below only gather extents, from a scene record or from stored
// triangles, and leave the arithmetic to this one. An empty result means that nothing moves;
// otherwise offsets and meshes pair up by index, which ExplodedExtents relies on.
std::vector<Vector3> ExplosionOffsets(const std::vector<Extents>& meshes, double factor) {
  std::size_t placed = 0;
  Extents all;
  for (const Extents& mesh : meshes) {
    placed += mesh.Empty() ? 0U : 1U;
    all.Merge(mesh);
  }
  // Written as a negation so that a NaN factor is turned away too.
  if (!(factor > 0) || placed < 2) return {};
  const Vector3 center = all.Center();
  std::vector<Vector3> offsets(meshes.size(), Vector3{0, 0, 0});
  for (std::size_t i = 0; i < meshes.size(); ++i) {
    if (meshes[i].Empty()) continue;
    const Vector3 own = meshes[i].Center();
    for (std::size_t axis = 0; axis < 3; ++axis) {
      // With factor 0.5, a common centre at 10 and its own at 30, the mesh moves by 10, to 40.
      const double move = (own[axis] - center[axis]) * factor;
      offsets[i][axis] = std::isfinite(move) ? move : 0;
    }
  }
  return offsets;
}

std::vector<Vector3> ExplosionOffsets(const SceneRecord& record, double factor) {
  std::vector<Extents> meshes;
  meshes.reserve(record.meshes.size());
  for (const SceneMesh& mesh : record.meshes) meshes.push_back(mesh.extents);
  return ExplosionOffsets(meshes, factor);
}

std::vector<Vector3> ExplosionOffsets(const TriangleStore& triangles, double factor) {
  if (!(factor > 0)) return {};
  // A loose mesh keeps its index with empty extents, so it gets a zero offset and does not shift
  // the centre.
  std::vector<Extents> meshes(triangles.meshes.size());
  for (std::size_t i = 0; i < meshes.size(); ++i) {
    const StoredMesh& mesh = triangles.meshes[i];
    if (mesh.loose) continue;  // outside the assembly: it stays
    for (std::size_t at = 0; at < mesh.corners.size(); at += 3) {
      for (std::size_t axis = 0; axis < 3; ++axis) meshes[i].Add(axis, mesh.corners[at + axis]);
    }
  }
  return ExplosionOffsets(meshes, factor);
}

Extents ExplodedExtents(const SceneRecord& record, const std::vector<Vector3>& offsets) {
  // Without offsets there is nothing to index below.
  if (offsets.empty()) return record.AssemblyExtents();
  Extents all;
  for (std::size_t i = 0; i < record.meshes.size(); ++i) {
    const Extents& own = record.meshes[i].extents;
    if (own.Empty()) continue;
    for (std::size_t axis = 0; axis < 3; ++axis) {
      all.Add(axis, own.min[axis] + offsets[i][axis]);
      all.Add(axis, own.max[axis] + offsets[i][axis]);
    }
  }
  return all;
}

}  // namespace tesslar
