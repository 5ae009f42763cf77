#pragma once
// Whether the fixed scene's camera shows the assembly at all, and the way out for the
// user when it does not: a part in metres is too small for it, one far off the origin
// lies outside its view.

#include <optional>
#include <string>

#include "tesslar/extents.h"
#include "tesslar/scene_options.h"

namespace tesslar {

struct UnseenAssembly {
  double size = 0;  // the placed assembly's largest side
  // The scale that would bring it into the fixed camera's view, when one of a few
  // powers of a thousand does.
  std::optional<double> scale;
};

// The share of a picture below which the fixed camera is said not to see the assembly.
inline constexpr double kLeastSeenShare = 0.01;

// Not empty when the fixed camera, in its 4:3 picture, sees none of the box of raw
// placed by placement's scale and turn, or less than kLeastSeenShare of the picture.
// Nothing for empty or unbounded extents, which the run's own messages explain.
std::optional<UnseenAssembly> UnseenByFixedCamera(const Extents& raw,
                                                  const SceneOptions& placement);

// "Die feste Kamera sieht die Teile nicht (0,07 Einheiten groß): --fit-camera oder
// --scale 1000".
std::string UnseenText(const UnseenAssembly& unseen);

}  // namespace tesslar
