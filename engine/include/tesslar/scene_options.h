#pragma once
// How a run places the assembly in its scene beyond the fixed layout: a camera fitted
// to the assembly and the side it looks from, a scale and a turn from Z-up. All off by
// default, and then the scene is the fixed one.

#include <optional>
#include <vector>

#include "tesslar/extents.h"
#include "tesslar/scene_look.h"
#include "tesslar/technical_views.h"

namespace tesslar {

// A side to look from, in degrees, in the placed coordinates (Y up, the front on +z):
// azimuth 0 is the front, positive turns towards +x (the right); elevation 0 is level,
// positive looks from above. The elevation must lie strictly between -90 and 90; the
// azimuth may be any finite number, a whole turn more or less is the same side.
struct ViewAngles {
  double azimuth = 0.0;
  double elevation = 0.0;
};

// The fitted scene's view unless another is asked for: from front, right and above,
// high enough that a part lying in any axis plane shows its face, not its edge.
inline constexpr ViewAngles kThreeQuarterView = {45.0, 30.0};

// A camera chosen by hand, such as the one a view was turned to: POV-Ray's location,
// look_at and sky, and its "angle", the picture's horizontal field of view in degrees
// (above 0 and below 180; 0 leaves POV-Ray's default). The picture is right-handed.
struct SceneCamera {
  Vector3 location{};
  Vector3 lookAt{};
  Vector3 sky{0, 1, 0};
  double angle = 0;
};

struct SceneOptions {
  // Camera and light placed from the assembly's extents, which are declared too.
  bool fitCamera = false;
  // "scale" beside the assembly's translate (metre exports: 1000). Positive, finite.
  std::optional<double> scale;
  // "rotate -90*x" beside it: the part was drawn with Z up, POV-Ray has Y up.
  bool zUp = false;
  // The side the fitted camera looks from, kThreeQuarterView when none is given; only
  // with fitCamera. Its elevation within ±kSteepestElevation, as the front ends ask.
  std::optional<ViewAngles> view;
  // The picture's width over its height that the fitted camera frames the assembly for
  // (positive, finite), POV-Ray's default 4:3 (1.33) when none is given; only with
  // fitCamera. The scene's right follows the size rendered, so another size is never
  // stretched, but only this aspect is framed to the margins.
  std::optional<double> aspect;
  // As fitCamera, with this camera in place of the fitted one and the light placed
  // beside it as beside the fitted camera.
  std::optional<SceneCamera> camera;
  // How the fitted scene looks, and the materials of its meshes (tesslar/scene_look.h):
  // one for every mesh, and for the meshes of named solids, the last named winning over
  // it. Only in a head of our own (fitCamera or camera).
  SceneLook look = SceneLook::Classic;
  std::optional<Material> material;
  std::vector<SolidMaterial> solidMaterials;
  // Section, explosion, edges and the orthographic camera (tesslar/technical_views.h):
  // only in a head of our own.
  TechnicalViews technical;

  bool UsesMaterials() const { return material || !solidMaterials.empty(); }
  // The drawing look draws the edges unless told otherwise; the triangles are kept
  // for them, and for a section's cut faces.
  bool NeedsTriangles() const { return technical.NeedsTriangles() || look == SceneLook::Drawing; }
  // A look, a material or a technical view of its own, which only the fitted scene's
  // head writes.
  bool OwnLook() const { return look != SceneLook::Classic || UsesMaterials() || technical.Any(); }
};

}  // namespace tesslar
