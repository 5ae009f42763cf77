#pragma once
// The exploded view of an assembly: each solid moved away from the assembly's centre
// along the line from that centre to its own, by the factor times that distance.

#include <vector>

#include "tesslar/extents.h"
#include "tesslar/scene_record.h"

namespace tesslar {

// The move of every mesh of record, in the include files' coordinates; empty when the
// factor is 0 or the assembly has fewer than two meshes with extents (nothing moves).
std::vector<Vector3> ExplosionOffsets(const SceneRecord& record, double factor);

// The assembly's extents with every mesh moved by its offset.
Extents ExplodedExtents(const SceneRecord& record, const std::vector<Vector3>& offsets);

}  // namespace tesslar
