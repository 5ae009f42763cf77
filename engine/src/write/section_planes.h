#pragma once
// The section of a fitted scene: what of the assembly the planes keep, as POV-Ray
// text, and the cut faces' texture. Each plane takes away its side towards the camera;
// with several, the corner towards the camera that all of them take away goes, so
// that the cut looks into the assembly.

#include <string>
#include <vector>

#include "tesslar/extents.h"
#include "tesslar/technical_views.h"

namespace tesslar {

// The texture of the cut faces, declared in the scene unless the materials include
// declares it already: light orange.
inline constexpr std::string_view kCutTextureName = "Tesslar_Schnittflaeche";

// The space the planes keep, seen from camera (in the include files' coordinates),
// with texture inside each plane when not empty: "plane { x, 5 }", or
// "merge { plane { x, 5 } plane { -y, 0 } }".
std::string KeptSpace(const std::vector<SectionPlane>& planes, const Vector3& camera,
                      std::string_view texture = {});

// The lines that declare the cut faces' texture.
std::vector<std::string> CutTextureLines();

// The note for a solid whose surface is not closed, which is cut without cut faces.
std::string OpenSolidNote(std::string_view solid);

}  // namespace tesslar
