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
  out.AppendLine("// the soft lights' samples along each side, how finely they adapt, and how");
  out.AppendLine("// many rays and how close an estimate the light thrown back takes; each may");
  out.AppendLine("// be declared on the command line too");
  const auto orDeclared = [&](std::string_view name, const std::string& value) {
    out.AppendLine("#ifndef (" + std::string(name) + ") #declare " + std::string(name) + " = " +
                   value + "; #end");
  };
  // Measured (bench/quality): more samples or a finer estimate than these change the
  // picture by less than a tenth of a per cent of full scale on average.
  orDeclared("Tesslar_Light_Samples", "select(" + quality + " - 1, 3, 9, 9)");
  orDeclared("Tesslar_Light_Adaptive", "select(" + quality + " - 1, 0, 1, 2)");
  orDeclared("Tesslar_Radiosity_Count", "400");
  orDeclared("Tesslar_Radiosity_Error", "0.25");
  out.AppendLine("// glass casts its shadow at 2 only: through the soft lights its shadow costs");
  out.AppendLine("// dozens of times the rest of the picture; and a ray that adds less than 2 %");
  out.AppendLine("// goes no further");
  out.AppendLine("#declare Tesslar_Glass_Shadow = (" + quality + " >= 2);");
  out.AppendLine("global_settings { adc_bailout 0.02 }");
  out.AppendLine("#if (" + quality + " >= 2)");
  out.AppendLine("  // light thrown back by the floor and the background, instead of the ambient");
  out.AppendLine("  global_settings {");
  out.AppendLine("    radiosity {");
  out.AppendLine("      pretrace_start 0.08 pretrace_end 0.01 count Tesslar_Radiosity_Count");
  out.AppendLine("      nearest_count 8 error_bound Tesslar_Radiosity_Error recursion_limit 1");
  out.AppendLine("      brightness 0.3");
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

// The surround that metal and glass reflect and the camera does not see: a sphere
// around the assembly, light at the horizon and dimmer towards the top, and two soft
// boxes, one above and one behind the key light's side, that chrome shows as bright
// bands.
void WriteSurround(TextWriter& out, const Extents& placed, const Vector3& location,
                   const Vector3& lookAt, double within) {
  const Vector3 center = placed.Center();
  const double size = std::max(HalfLargestSide(placed), 1e-300);
  const Vector3 halfBack = Minus(Half(location), Half(lookAt));
  const double azimuth = std::atan2(halfBack[0], halfBack[2]) * kDegreesPerRadian;
  const double radius = 40 * size;
  const std::string at = PovVector(center[0], center[1], center[2], within);
  out.AppendLine("// what metal and glass reflect and the camera does not see: a surround, light");
  out.AppendLine("// at the horizon and dim above, and two soft boxes");
  out.AppendLine("sphere {");
  out.AppendLine("  0, 1 hollow no_image no_shadow");
  out.AppendLine("  texture {");
  out.AppendLine("    pigment {");
  out.AppendLine("      gradient y");
  std::string stops;
  for (const SurroundStop& stop : kStudioSurround) {
    stops.append("[").append(Grey(stop.at)).append(" rgb ").append(Grey(stop.grey)).append("] ");
  }
  out.AppendLine("      color_map { " + stops + "}");
  out.AppendLine("      scale 2 translate -y");
  out.AppendLine("    }");
  out.AppendLine("    finish { emission 1 diffuse 0 }");
  out.AppendLine("  }");
  out.AppendLine("  scale " + PovNumber(radius, within) + " translate " + at);
  out.AppendLine("}");
  // The boxes: thin slabs facing the assembly, lit on their own.
  const std::string thin = PovNumber(0.02 * size, within);
  const auto softBox = [&](double turn, double elevation, double distance, double width,
                           double height) {
    const std::string across = PovNumber(width * size, within);
    const std::string up = PovNumber(height * size, within);
    out.AppendLine("box {");
    out.AppendLine("  <-" + across + ", -" + up + ", 0>, <" + across + ", " + up + ", " + thin +
                   "> no_image no_shadow");
    out.AppendLine("  texture { pigment { color rgb 1 } finish { emission 1.15 diffuse 0 } }");
    out.AppendLine("  translate " + PovNumber(distance * size, within) + "*z rotate <" +
                   PovNumber(-elevation) + ", " + PovNumber(azimuth + turn) + ", 0>");
    out.AppendLine("  translate " + at);
    out.AppendLine("}");
  };
  // A wide, low strip behind the assembly, which the faces that look up mirror as a band
  // across them, and a tall one on the key's side.
  softBox(180.0, 30.0, 6.0, 3.0, 0.5);
  softBox(kKeyLight.turn, 20.0, 7.0, 0.9, 1.6);
}

}  // namespace

double HalfLargestSide(const Extents& extents) {
  double half = 0.0;
  for (std::size_t axis = 0; axis < 3; ++axis) {
    half = std::max(half, extents.max[axis] / 2 - extents.min[axis] / 2);
  }
  return half;
}

double FloorHeight(const Extents& placed) {
  // POV-Ray overlooks what a shadow ray meets within about a ten-thousandth of a unit of
  // where it starts: the floor just beside a wall would be lit through the wall, a
  // bright line along the contact. Below that by more, every shadow ray from the floor
  // reaches the wall further off; a part in metres then hovers by a few pixels at most,
  // which its own shadow beneath hides.
  const double side = 2 * HalfLargestSide(placed);
  const double gap = std::min(std::max(1e-4 * side, kShadowTolerance), 0.01 * side);
  const double floor = placed.min[1] - gap;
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
  const std::string layer(kLayerName);
  out.AppendLine("// a light, neutral background, which lets the alpha channel of +UA through");
  out.AppendLine("// when the command line declares " + transparent + "=1");
  out.AppendLine("#ifndef (" + transparent + ") #declare " + transparent + " = 0; #end");
  out.AppendLine("background { color rgbt <" + Grey(kStudioBackground.red) + ", " +
                 Grey(kStudioBackground.green) + ", " + Grey(kStudioBackground.blue) + ", " +
                 transparent + "> }");
  out.AppendLine("// what is rendered, for a transparent picture made of three: 0 all, 1 the");
  out.AppendLine("// parts alone (what a transparent render shows unless told), 2 the floor");
  out.AppendLine("// with their shadow, 3 the floor alone");
  out.AppendLine("#ifndef (" + layer + ") #declare " + layer + " = (" + transparent +
                 " ? 1 : 0); #end");
  out.AppendLine("");
  WriteSurround(out, placed, location, lookAt, within);
  out.AppendLine("");
  const double floor = FloorHeight(placed);
  if (location[1] > floor) {
    out.AppendLine(
        "// a light, matte floor just under the assembly's lowest point, for its shadow");
    out.AppendLine("plane {");
    out.AppendLine("  y, " + PovNumber(floor, within));
    out.AppendLine("  texture { pigment { color rgb " + Grey(kStudioFloorPigment) +
                   " } finish { diffuse " + Grey(kStudioFloorDiffuse) + " specular 0 } }");
    out.AppendLine("  #if (" + layer + " = 1) no_image #end");
    out.AppendLine("}");
  } else {
    out.AppendLine("// no floor: the camera looks from below the assembly's lowest point");
  }
}

}  // namespace tesslar
