#pragma once
// A scene's look as numbers, for a front end that draws the scene itself: its lights,
// the studio's background and floor, and the finish of each material, all read from
// the definitions the scene and its materials include are written from.

#include <array>
#include <optional>
#include <vector>

#include "tesslar/extents.h"
#include "tesslar/scene_options.h"
#include "tesslar/scene_palette.h"
#include "tesslar/scene_record.h"

namespace tesslar {

struct LookLight {
  Vector3 position{};
  float intensity = 1;  // of white
  // The side of its square area in scene units; 0 for a point light.
  double side = 0;
};

// The lights of a head of our own with this look, seen from the camera at location
// towards lookAt with this sky: the classic look's point light beside the camera, the
// studio's key and fill lights.
std::vector<LookLight> LightsOfLook(SceneLook look, const Vector3& location, const Vector3& lookAt,
                                    const Vector3& sky);

// The studio's background and its matte floor, whose plane lies at FloorHeight of the
// placed assembly and is there only for a camera above it. The floor is darker than
// the background, so that light parts keep their outline against it.
inline constexpr SceneColor kStudioBackground = {0.9f, 0.9f, 0.9f};
inline constexpr float kStudioFloorPigment = 0.8f;
inline constexpr float kStudioFloorDiffuse = 0.75f;
// What metal and glass reflect in the studio, which the camera does not see: a sphere
// around the assembly whose grey goes with the height of the direction looked in
// ((y + 1) / 2 of a unit direction: 0 straight down, 1 straight up), light at the
// horizon and dim above.
struct SurroundStop {
  float at;
  float grey;
};
inline constexpr std::array<SurroundStop, 4> kStudioSurround = {
    {{0.0f, 0.5f}, {0.5f, 0.6f}, {0.58f, 0.25f}, {1.0f, 0.05f}}};
// Below placed's lowest point by a ten-thousandth of its largest side, so that a face
// lying on the floor is neither cut nor fights with it, and at least by POV-Ray's shadow
// tolerance, but never by more than a hundredth of that side.
double FloorHeight(const Extents& placed);

// A finish as POV-Ray computes it, with POV-Ray's defaults where a material gives none.
struct SurfaceFinish {
  // The material's own colour; a material that takes the mesh's colour has none.
  std::optional<SceneColor> pigment;
  float filter = 0;  // the share of light the surface lets through, filtered by its colour
  float ambient = 0.1f;
  float diffuse = 0.6f;
  float brilliance = 1;
  float specular = 0;
  float roughness = 0.05f;
  bool metallic = false;  // highlights in the surface's colour
  // Reflection towards a glancing view (max) from one straight on (min).
  float reflectionMin = 0;
  float reflectionMax = 0;
  bool reflectionMetallic = false;  // reflections in the surface's colour
  bool fresnel = false;             // the reflection follows the interior's ior
  float ior = 1;
};

// The finish of a mesh without a material.
inline constexpr SurfaceFinish kDefaultFinish{};
// The finish of a material, as the materials include that a run writes declares it.
SurfaceFinish FinishOf(Material material);

// The material of mesh: that of the last solid material naming its solid or its
// identifier, else the one for every mesh, if any.
std::optional<Material> MaterialOf(const SceneOptions& options, const SceneMesh& mesh);

}  // namespace tesslar
