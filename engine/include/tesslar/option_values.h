#pragma once
// The limits and the named values of the options a user sets, in the converter's
// command line and in the window's panels alike: each has its one home here.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace tesslar {

// --- Pictures: --size, --preview-size, the window's picture size --------------------

// POV-Ray keeps the whole picture in memory, some 16 bytes a pixel and more: 16384 x
// 16384 takes about 4 GB.
inline constexpr int kLargestPictureSide = 16384;

// The size of every picture unless another is asked for: the preview's, the render's,
// the turntable's, the thumbnails' and the window's alike. 1280 pixels print 10.8 cm at
// 300 dots per inch, two thirds of a report page's column, or the whole column at 200;
// a studio render of a part of 7,000 triangles at the normal quality then takes some
// 7 processor seconds: three times as many as at 640 x 480, a tenth of the high quality's.
inline constexpr int kDefaultPictureWidth = 1280;
inline constexpr int kDefaultPictureHeight = 960;

// The scenes that read a declared Tesslar_Quality see 0, 1 or 2.
enum class RenderQuality { Draft = 0, Normal = 1, High = 2 };

struct RenderQualityName {
  std::string_view name;   // the option's value: "entwurf"
  std::string_view label;  // the window's list: "Entwurf"
  RenderQuality quality;
};
inline constexpr std::array<RenderQualityName, 3> kQualityNames = {{
    {"entwurf", "Entwurf", RenderQuality::Draft},
    {"normal", "Normal", RenderQuality::Normal},
    {"hoch", "Hoch", RenderQuality::High},
}};
inline constexpr RenderQuality kDefaultQuality = RenderQuality::Normal;

// --- The turntable: --frames -----------------------------------------------------------

inline constexpr int kDefaultTurntableFrames = 36;
inline constexpr int kFewestTurntableFrames = 2;
inline constexpr int kMostTurntableFrames = 3600;
inline constexpr int kTurntableFramesPerSecond = 12;

// --- The fitted camera: --view, --scale, the window's unit -------------------------

// The steepest elevation a view may be asked for, up or down. Straight from above, the
// azimuth no longer says which way the picture's top points, and the camera's axes,
// derived from the sky y, fall apart. A degree short of it the line of sight still
// leans off the vertical by a 57th of its length, millions of times what the head's
// numbers are rounded to, and the picture is all but the plan.
inline constexpr double kSteepestElevation = 89.0;

// The factors that take every coordinate a binary STL file holds (a float, 1.2e-38 to
// 3.4e38 in magnitude) to a finite double that is no denormal: beyond them the placed
// assembly overflows or collapses and no camera can be fitted to it.
inline constexpr double kLeastScale = 1e-269;
inline constexpr double kMostScale = 1e269;

// The units an STL file may be drawn in, by what one of each is in the scene, which
// measures in millimetres: the scale a part drawn in it needs.
struct LengthUnit {
  std::string_view name;  // as the user names it
  double millimetres;
};
inline constexpr std::array<LengthUnit, 4> kLengthUnits = {{
    {"mm", 1},
    {"cm", 10},
    {"m", 1000},
    {"Zoll", 25.4},
}};

// --- The output: --smooth ----------------------------------------------------------

// The angle between two faces' normals below which smooth normals average them, in
// degrees.
inline constexpr double kLeastCreaseDegrees = 0;
inline constexpr double kMostCreaseDegrees = 180;
inline constexpr double kDefaultCreaseDegrees = 30;

// --- The look: --look, --material ------------------------------------------------

enum class SceneLook {
  Classic,  // the fixed scene's light and sky
  Studio,   // soft lights, a light background and a floor that catches the shadow
  Drawing,  // a technical illustration: white, light grey parts, their edges drawn
};

struct SceneLookName {
  std::string_view name;   // the option's value: "studio"
  std::string_view label;  // the window's list: "Studio"
  SceneLook look;
};
inline constexpr std::array<SceneLookName, 3> kSceneLooks = {{
    {"klassisch", "klassisch", SceneLook::Classic},
    {"studio", "Studio", SceneLook::Studio},
    {"zeichnung", "Zeichnung", SceneLook::Drawing},
}};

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

// The material as the window lists it and messages name it, a noun: "Stahl" for stahl.
inline std::string MaterialNoun(Material material) {
  std::string noun(MaterialName(material));
  if (!noun.empty() && noun[0] >= 'a' && noun[0] <= 'z') {
    noun[0] = static_cast<char>(noun[0] - 'a' + 'A');
  }
  return noun;
}

// --- Technical views: --explode, --edges ----------------------------------------------

// The largest factor of an explosion: each solid moved by at most ten times its
// distance from the assembly's centre.
inline constexpr double kMostExplosion = 10.0;
// The crease angle of the drawn edges, in degrees: the faces of a crease meet at more
// than it; from flat (every edge between two faces that are not coplanar) to folded
// back on themselves (none but the open boundaries and the silhouette).
inline constexpr double kLeastEdgeDegrees = 0.0;
inline constexpr double kMostEdgeDegrees = 180.0;
// Unless another is asked for.
inline constexpr double kDefaultEdgeDegrees = 30.0;

}  // namespace tesslar
