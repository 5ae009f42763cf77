#pragma once
// The drawing look of a fitted scene ("zeichnung"), the look of a technical
// illustration: a white background, soft shadowless light from the camera's side,
// light grey parts and their edges drawn.

#include <string_view>

#include "tesslar/extents.h"
#include "write/text_writer.h"

namespace tesslar {

// What a part without a material of its own is given.
inline constexpr std::string_view kDrawingPartTexture =
    "texture { pigment { color rgb 0.85 } finish { ambient 0.45 diffuse 0.6 specular 0 } }";

// The light and the background in place of the classic ones: the light beside the
// camera, and a fainter one at it.
void WriteDrawingLook(TextWriter& out, const Vector3& location, const Vector3& light,
                      double within);

}  // namespace tesslar
