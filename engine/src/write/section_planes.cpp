/*
 * Turns section planes into POV-Ray text. CameraAbove picks the side each plane removes, and
 * KeptSpace writes the remaining half-spaces as planes, merged when there are several. CutFinish
 * and CutTextureLines draw on the same two constants, so the finish read here matches the default
 * texture declared in the scene.
 */
#include "write/section_planes.h"

#include "tesslar/technical_facts.h"
#include "write/pov_text.h"
#include "write/scene_materials.h"

namespace tesslar {

namespace {

// The cut faces' texture, as the scene declares it and the view draws it.
constexpr std::string_view kCutPigment = "pigment { color rgb <1, 0.42, 0.1> }";
constexpr std::string_view kCutFinish = "finish { ambient 0.5 diffuse 0.6 specular 0 }";

}  // namespace

// A camera exactly on the plane counts as above it.
bool CameraAbove(const SectionPlane& plane, const Vector3& camera) {
  return !(camera[plane.axis] < plane.value);
}

SurfaceFinish CutFinish() {
  return FinishOfText(std::string(kCutPigment) + " " + std::string(kCutFinish));
}

std::string KeptSpace(const std::vector<SectionPlane>& planes, const Vector3& camera,
                      std::string_view texture) {
  constexpr std::string_view kAxes[] = {"x", "y", "z"};
  std::string kept;
  for (const SectionPlane& plane : planes) {
    // A plane keeps what lies behind its normal: away from the camera.
    const bool cameraAbove = CameraAbove(plane, camera);
    kept += kept.empty() ? "" : " ";
    kept += "plane { ";
    kept += cameraAbove ? "" : "-";
    kept += kAxes[plane.axis];
    // Flipping the normal flips the distance too: for x = 5, a camera at x = 20 gives "plane { x,
    // 5 }", one at x = -20 gives "plane { -x, -5 }", which keeps x >= 5.
    kept += ", " + PovNumber(cameraAbove ? plane.value : -plane.value);
    if (!texture.empty()) kept += " texture { " + std::string(texture) + " }";
    kept += " }";
  }
  // A merge keeps a point that any plane keeps, so only the corner removed by all goes. No planes
  // give an empty string.
  return planes.size() > 1 ? "merge { " + kept + " }" : kept;
}

std::vector<std::string> CutTextureLines() {
  const std::string name(kCutTextureName);
  return {"// Schnittfläche: the cut faces of the section, light orange unless the",
          "// materials declare " + name,
          "#ifndef (" + name + ")",
          "  #declare " + name + " = texture {",
          "    " + std::string(kCutPigment),
          "    " + std::string(kCutFinish),
          "  }",
          "#end"};
}

std::string OpenSolidNote(std::string_view solid) {
  return "Körper " + std::string(solid) + " ist nicht geschlossen: Schnitt ohne Schnittfläche";
}

}  // namespace tesslar
