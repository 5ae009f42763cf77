#pragma once
// How a fitted scene looks beyond its camera: its light and surroundings, and the
// materials its meshes are given from the materials include beside the scene.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tesslar {

enum class SceneLook {
  Classic,  // the fixed scene's light and sky
  Studio,   // soft lights, a light background and a floor that catches the shadow
};

struct SceneLookName {
  std::string_view name;  // as the user names it
  SceneLook look;
};
inline constexpr std::array<SceneLookName, 2> kSceneLooks = {{
    {"klassisch", SceneLook::Classic},
    {"studio", SceneLook::Studio},
}};

// What a studio scene reads for its render quality: 0 draft, 1 normal (when it is not
// declared), 2 high, with radiosity. POV-Ray's command line sets it:
// Declare=Tesslar_Quality=2.
inline constexpr std::string_view kQualityName = "Tesslar_Quality";
// Declared 1, it makes a studio scene's background transmit: POV-Ray's alpha channel
// (+UA) is transparent only where the background transmits, and such a background is
// black without it. Declare=Tesslar_Transparent=1 beside +UA.
inline constexpr std::string_view kTransparentName = "Tesslar_Transparent";

enum class Material { Steel, Aluminium, Chrome, Brass, Plastic, Rubber, Glass };

// The materials by the names the user gives them; the include declares each as
// "Tesslar_" with the name's first letter in capitals (Tesslar_Stahl), kunststoff as a
// macro that takes the mesh's colour.
inline constexpr std::array<std::pair<std::string_view, Material>, 7> kMaterialNames = {{
    {"stahl", Material::Steel},
    {"aluminium", Material::Aluminium},
    {"chrom", Material::Chrome},
    {"messing", Material::Brass},
    {"kunststoff", Material::Plastic},
    {"gummi", Material::Rubber},
    {"glas", Material::Glass},
}};

// The include that declares the materials, beside the scene: written when missing, kept
// when there, so that what a user changed in it stays.
inline constexpr std::string_view kMaterialsFileName = "tesslar_materials.inc";

// The material a user names exactly so, if any.
inline std::optional<Material> MaterialNamed(std::string_view name) {
  for (const auto& [known, material] : kMaterialNames) {
    if (known == name) return material;
  }
  return std::nullopt;
}

// The name of a material, as the user gives it.
inline std::string_view MaterialName(Material material) {
  for (const auto& [name, known] : kMaterialNames) {
    if (known == material) return name;
  }
  return {};
}

// A material for the meshes of solids of one name: the solid's name in the STL file (a
// solid without one is named by its file, without the extension, as its alias is), or
// the mesh's identifier in the scene (SW_Mesh_2, SW_Mesh_1_2).
struct SolidMaterial {
  std::string solid;
  Material material;
};

}  // namespace tesslar
