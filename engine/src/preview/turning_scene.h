#pragma once
// A turntable's scene: the box that a whole turn of the assembly about its up axis
// stays in, and the scene text whose camera and lights go round the assembly as
// POV-Ray's clock runs from 0 to 1, which looks as if the assembly turned once.

#include <string>
#include <string_view>

#include "tesslar/extents.h"
#include "tesslar/scene_options.h"

namespace tesslar {

// The box, in the include files' coordinates like raw, that holds raw at every angle of
// a turn about the vertical through its centre once placed: the up axis is y, or z for
// a part drawn Z-up. Its sides across that axis are the bounding cylinder's diameter.
// raw itself where that box is not finite.
Extents TurningExtents(const Extents& raw, const SceneOptions& placement);

// scene with every camera and light_source of its top level (not the declarations of
// either) turned about the vertical through center by -360*clock degrees: the camera
// goes round clockwise seen from above, so the assembly seems to turn the other way.
// within: how close center's numbers are written (PovNumber).
std::string TurnedWithClock(std::string_view scene, const Vector3& center, double within);

}  // namespace tesslar
