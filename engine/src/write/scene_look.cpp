#include "write/scene_look.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "base/vector_math.h"
#include "write/camera_fit.h"
#include "write/pov_text.h"

namespace tesslar {

namespace {

// The quality's lines: what it is when not declared, and what follows from it.
void WriteQuality(TextWriter& out) {
  const std::string quality(kQualityName);
  out.AppendLine("// the render quality: 0 draft, 1 normal, 2 high with radiosity; POV-Ray's");
  out.AppendLine("// command line sets it with Declare=" + quality + "=2");
  out.AppendLine("#ifndef (" + quality + ") #declare " + quality + " = 1; #end");
  out.AppendLine("// the soft lights' samples along each side, and how finely they adapt");
  out.AppendLine("#declare Tesslar_Light_Samples = select(" + quality + " - 1, 3, 9, 17);");
  out.AppendLine("#declare Tesslar_Light_Adaptive = select(" + quality + " - 1, 0, 1, 2);");
  out.AppendLine("#if (" + quality + " >= 2)");
  out.AppendLine("  // light thrown back by the floor and the background, instead of the ambient");
  out.AppendLine("  global_settings {");
  out.AppendLine("    radiosity {");
  out.AppendLine("      pretrace_start 0.08 pretrace_end 0.01 count 200 nearest_count 8");
  out.AppendLine("      error_bound 0.5 recursion_limit 1 brightness 0.3");
  out.AppendLine("    }");
  out.AppendLine("  }");
  out.AppendLine("  #default { finish { ambient 0 } }");
  out.AppendLine("#end");
}

// A light seen from the target, turned against the camera's side: the key from the
// upper left of the picture, the fill, fainter, from its right and lower.
struct StudioLight {
  double turn;       // degrees of azimuth against the camera's
  double elevation;  // degrees above level, whatever the camera's
  double intensity;  // of white
};
constexpr StudioLight kKeyLight = {-75.0, 40.0, 1.0};
constexpr StudioLight kFillLight = {70.0, 20.0, 0.35};
// Both stand this many camera distances from the target, their area a side of this
// share of the camera distance: the shadow's edge blurs over some eight degrees.
constexpr double kLightDistances = 2.5;
constexpr double kLightSide = 0.35;

constexpr double kDegreesPerRadian = 180 / std::numbers::pi;

Vector3 Half(const Vector3& v) { return {v[0] / 2, v[1] / 2, v[2] / 2}; }

// Where light stands for a camera at location looking at lookAt, and its area's side.
LookLight StudioLightAt(const StudioLight& light, const Vector3& location, const Vector3& lookAt) {
  // Halved before the difference, so that it stays finite however far apart they are.
  const Vector3 halfBack = Minus(Half(location), Half(lookAt));
  const double distance = 2 * Length(halfBack);
  const double azimuth = std::atan2(halfBack[0], halfBack[2]) * kDegreesPerRadian;
  const Vector3 towards = ViewDirection({azimuth + light.turn, light.elevation});
  Vector3 at{};
  // Nearer where the full distance would leave the doubles.
  for (double reach = kLightDistances * distance;; reach /= 2) {
    for (std::size_t axis = 0; axis < 3; ++axis) {
      at[axis] = lookAt[axis] + towards[axis] * reach;
    }
    if (std::isfinite(at[0]) && std::isfinite(at[1]) && std::isfinite(at[2])) break;
  }
  return {at, static_cast<float>(light.intensity), kLightSide * distance};
}

void WriteLight(TextWriter& out, const StudioLight& light, const Vector3& location,
                const Vector3& lookAt, double within) {
  const LookLight placed = StudioLightAt(light, location, lookAt);
  const std::string side = PovNumber(placed.side, within);
  out.AppendLine("light_source {");
  out.AppendLine("  " +
                 PovVector(placed.position[0], placed.position[1], placed.position[2], within));
  out.AppendLine("  color rgb " + PovNumber(light.intensity));
  out.AppendLine("  area_light <" + side + ", 0, 0>, <0, 0, " + side + ">,");
  out.AppendLine("    Tesslar_Light_Samples, Tesslar_Light_Samples");
  out.AppendLine("  adaptive Tesslar_Light_Adaptive jitter circular orient");
  out.AppendLine("}");
}

// The rgb of a grey as the scene writes it.
std::string Grey(float value) { return PovNumber(static_cast<double>(value), 1e-6); }

}  // namespace

double HalfLargestSide(const Extents& extents) {
  double half = 0.0;
  for (std::size_t axis = 0; axis < 3; ++axis) {
    half = std::max(half, extents.max[axis] / 2 - extents.min[axis] / 2);
  }
  return half;
}

double FloorHeight(const Extents& placed) {
  const double floor = placed.min[1] - 2e-4 * HalfLargestSide(placed);
  return std::isfinite(floor) ? floor : placed.min[1];
}

std::vector<LookLight> LightsOfLook(SceneLook look, const Vector3& location, const Vector3& lookAt,
                                    const Vector3& sky) {
  if (look == SceneLook::Studio) {
    return {StudioLightAt(kKeyLight, location, lookAt),
            StudioLightAt(kFillLight, location, lookAt)};
  }
  // The fixed scene's "color White".
  return {{LightOfCamera(location, lookAt, sky), 1.0f, 0.0}};
}

void WriteStudioLook(TextWriter& out, const Extents& placed, const Vector3& location,
                     const Vector3& lookAt, double within) {
  WriteQuality(out);
  out.AppendLine("");
  out.AppendLine("// studio light: a soft key light from the upper left, a fainter fill");
  WriteLight(out, kKeyLight, location, lookAt, within);
  WriteLight(out, kFillLight, location, lookAt, within);
  out.AppendLine("");
  const std::string transparent(kTransparentName);
  out.AppendLine("// a light, neutral background, which lets the alpha channel of +UA through");
  out.AppendLine("// when the command line declares " + transparent + "=1");
  out.AppendLine("#ifndef (" + transparent + ") #declare " + transparent + " = 0; #end");
  out.AppendLine("background { color rgbt <" + Grey(kStudioBackground.red) + ", " +
                 Grey(kStudioBackground.green) + ", " + Grey(kStudioBackground.blue) + ", " +
                 transparent + "> }");
  out.AppendLine("");
  const double floor = FloorHeight(placed);
  if (location[1] > floor) {
    out.AppendLine(
        "// a light, matte floor just under the assembly's lowest point, for its shadow");
    out.AppendLine("plane {");
    out.AppendLine("  y, " + PovNumber(floor, within));
    out.AppendLine("  texture { pigment { color rgb " + Grey(kStudioFloorPigment) +
                   " } finish { diffuse " + Grey(kStudioFloorDiffuse) + " specular 0 } }");
    out.AppendLine("}");
  } else {
    out.AppendLine("// no floor: the camera looks from below the assembly's lowest point");
  }
}

}  // namespace tesslar
