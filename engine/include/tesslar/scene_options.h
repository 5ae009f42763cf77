#pragma once
// How a run places the assembly in its scene beyond the fixed layout: a camera fitted
// to the assembly, a scale and a turn from Z-up. All off by default, and then the scene
// is the fixed one.

#include <optional>

namespace tesslar {

struct SceneOptions {
  // Camera and light placed from the assembly's extents, which are declared too.
  bool fitCamera = false;
  // "scale" beside the assembly's translate (metre exports: 1000). Positive, finite.
  std::optional<double> scale;
  // "rotate -90*x" beside it: the part was drawn with Z up, POV-Ray has Y up.
  bool zUp = false;
};

}  // namespace tesslar
