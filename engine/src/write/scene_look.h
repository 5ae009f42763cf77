#pragma once
// The studio look of a fitted scene, written in its head after the camera: the render
// quality the scene reads, soft key and fill lights placed from the assembly and the
// camera, a light background and a matte floor under the assembly that catches the
// shadow.

#include <string_view>

#include "tesslar/extents.h"
#include "tesslar/look_facts.h"
#include "tesslar/scene_look.h"
#include "write/text_writer.h"

namespace tesslar {

// Half the largest side of extents, halved first so that it stays finite.
double HalfLargestSide(const Extents& extents);

// How far a shadow ray goes before POV-Ray sees what it meets, in scene units, with a
// margin: measured, a floor closer under a wall shows light through the wall.
inline constexpr double kShadowTolerance = 2e-4;

// The studio's lines for placed (CanFit holds) seen from location towards lookAt, the
// numbers written within the head's resolution. A camera that does not stand above the
// floor gets none: it would see the floor's underside only.
void WriteStudioLook(TextWriter& out, const Extents& placed, const Vector3& location,
                     const Vector3& lookAt, double within);

}  // namespace tesslar
