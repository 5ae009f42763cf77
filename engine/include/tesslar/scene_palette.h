#pragma once
// The colours of the run's scene, as POV-Ray text and as numbers for a front end that
// draws the assembly itself.

#include <array>
#include <cstddef>
#include <string_view>

namespace tesslar {

struct SceneColor {
  float red;
  float green;
  float blue;
};

struct PalettePigment {
  std::string_view text;  // as the scene writes it in the mesh's pigment
  SceneColor color;       // its value
};

// The pigments of the meshes with the colors option, in turn: none of them blue, cyan,
// white or a light grey, so that each stands out against the blue and white sky, and
// neighbours far apart in hue. The first is the red every mesh has without the option.
inline constexpr std::array<PalettePigment, 8> kScenePalette = {{
    {"color Red", {1.0f, 0.0f, 0.0f}},
    {"color rgb <0, 0.55, 0>", {0.0f, 0.55f, 0.0f}},        // green
    {"color rgb <1, 0.55, 0>", {1.0f, 0.55f, 0.0f}},        // orange
    {"color rgb <0.6, 0, 0.6>", {0.6f, 0.0f, 0.6f}},        // purple
    {"color rgb <0.85, 0.75, 0>", {0.85f, 0.75f, 0.0f}},    // yellow
    {"color rgb <0.45, 0.25, 0.1>", {0.45f, 0.25f, 0.1f}},  // brown
    {"color rgb <0.3, 0.3, 0.3>", {0.3f, 0.3f, 0.3f}},      // dark grey
    {"color rgb <0.5, 0.55, 0>", {0.5f, 0.55f, 0.0f}},      // olive
}};

// The sky of a head of our own. A fitted camera looks down on the part, into the sky
// below the horizon, where the fixed scene's gradient y wraps from white to blue in a
// hard band. This sky runs once from white straight down to blue straight up instead,
// stretched so that no direction reaches the wrap: a ray of height y (from -1 to 1)
// gets the mix of kSkyBelow and kSkyAbove at (y + kSkySpread / 2) / kSkySpread.
inline constexpr std::array<std::string_view, 2> kSeamlessSkyLines = {
    "    color_map { [0.0 color rgb 1] [1.0 color blue 0.6] }",
    "    scale 2.2 translate -1.1*y",
};
inline constexpr SceneColor kSkyBelow = {1.0f, 1.0f, 1.0f};
inline constexpr SceneColor kSkyAbove = {0.0f, 0.0f, 0.6f};
inline constexpr float kSkySpread = 2.2f;

// POV-Ray 3.7 computes a scene without assumed_gamma in linear colours and writes its
// pictures with this gamma: a colour c of the scene shows as c^(1/2.2).
inline constexpr float kPictureGamma = 2.2f;

// What POV-Ray gives a triangle without texture: a black pigment.
inline constexpr SceneColor kNoPigment = {0.0f, 0.0f, 0.0f};

}  // namespace tesslar
