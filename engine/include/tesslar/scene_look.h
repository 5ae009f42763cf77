#pragma once
// How a fitted scene looks beyond its camera: its light and surroundings, and the
// materials its meshes are given from the materials include beside the scene.

#include <string>
#include <string_view>

#include "tesslar/option_values.h"

namespace tesslar {

// What a studio scene reads for its render quality: 0 draft, 1 normal (when it is not
// declared), 2 high, with radiosity. POV-Ray's command line sets it:
// Declare=Tesslar_Quality=2.
inline constexpr std::string_view kQualityName = "Tesslar_Quality";
// Declared 1, it makes a studio scene's background transmit: POV-Ray's alpha channel
// (+UA) is transparent only where the background transmits, and such a background is
// black without it. Declare=Tesslar_Transparent=1 beside +UA.
// A scene of our own leaves out its sky then (the classic look) or its floor (the
// studio, which shows the parts alone then).
inline constexpr std::string_view kTransparentName = "Tesslar_Transparent";
// What a studio scene renders, for a transparent picture with the parts' shadow made
// of three renders: 1 the parts alone on the transmitting background (what it renders
// when transparent and not told), 2 the floor with the parts' shadow, the parts unseen,
// 3 the floor alone; 0, the whole scene, otherwise. Declare=Tesslar_Layer=2.
inline constexpr std::string_view kLayerName = "Tesslar_Layer";

// The include that declares the materials, beside the scene: written when missing, kept
// when there, so that what a user changed in it stays.
inline constexpr std::string_view kMaterialsFileName = "tesslar_materials.inc";

// A material for the meshes of solids of one name: the solid's name in the STL file (a
// solid without one is named by its file, without the extension, as its alias is), or
// the mesh's identifier in the scene (SW_Mesh_2, SW_Mesh_1_2).
struct SolidMaterial {
  std::string solid;
  Material material;
};

}  // namespace tesslar
