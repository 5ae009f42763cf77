#include "write/explosion.h"

#include <cmath>

namespace tesslar {

std::vector<Vector3> ExplosionOffsets(const SceneRecord& record, double factor) {
  std::size_t placed = 0;
  for (const SceneMesh& mesh : record.meshes) placed += mesh.extents.Empty() ? 0U : 1U;
  if (!(factor > 0) || placed < 2) return {};
  const Vector3 center = record.AssemblyExtents().Center();
  std::vector<Vector3> offsets(record.meshes.size(), Vector3{0, 0, 0});
  for (std::size_t i = 0; i < record.meshes.size(); ++i) {
    if (record.meshes[i].extents.Empty()) continue;
    const Vector3 own = record.meshes[i].extents.Center();
    for (std::size_t axis = 0; axis < 3; ++axis) {
      const double move = (own[axis] - center[axis]) * factor;
      offsets[i][axis] = std::isfinite(move) ? move : 0;
    }
  }
  return offsets;
}

Extents ExplodedExtents(const SceneRecord& record, const std::vector<Vector3>& offsets) {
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
