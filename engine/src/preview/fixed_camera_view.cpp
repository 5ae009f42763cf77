#include "tesslar/fixed_camera_view.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "base/vector_math.h"
#include "tesslar/view_camera.h"
#include "write/camera_fit.h"
#include "write/pov_text.h"
#include "write/scene_look.h"

namespace tesslar {

namespace {

// The share of the fixed camera's picture that the box of placed covers: the rectangle
// around its corners' images, clipped to the picture. A corner at or behind the camera
// counts as filling it: the camera stands in or at the box.
double SeenShare(const Extents& placed) {
  const ViewCamera camera;
  const Vector3 location = camera.location();
  const Vector3 forward = Unit(Minus(camera.lookAt(), location));
  const Vector3 right = camera.PictureRight();
  const Vector3 up = camera.PictureUp();
  // The fixed camera's direction has length 1, its right the aspect's and its up 1: the
  // picture's edges lie at these tangents across and up.
  const double halfAcross = camera.aspect() / 2;
  const double halfUp = 0.5;
  double left = 1, rightmost = -1, bottom = 1, top = -1;
  for (std::size_t corner = 0; corner < 8; ++corner) {
    const Vector3 point = {(corner & 1) != 0 ? placed.max[0] : placed.min[0],
                           (corner & 2) != 0 ? placed.max[1] : placed.min[1],
                           (corner & 4) != 0 ? placed.max[2] : placed.min[2]};
    const Vector3 towards = Minus(point, location);
    const double depth = Dot(towards, forward);
    if (!(depth > 0)) return 1.0;
    const double across = Dot(towards, right) / depth / halfAcross;
    const double upward = Dot(towards, up) / depth / halfUp;
    left = std::min(left, across);
    rightmost = std::max(rightmost, across);
    bottom = std::min(bottom, upward);
    top = std::max(top, upward);
  }
  const double width = std::min(rightmost, 1.0) - std::max(left, -1.0);
  const double height = std::min(top, 1.0) - std::max(bottom, -1.0);
  if (!(width > 0) || !(height > 0)) return 0.0;
  return width * height / 4;
}

bool Seen(const Extents& raw, const SceneOptions& placement) {
  return SeenShare(PlacedExtents(raw, placement)) >= kLeastSeenShare;
}

// The size of part the fixed camera is made for: it stands some 540 units off the
// origin and sees about 720 across there.
constexpr double kFixedCameraPartSize = 200;

// A size as a German text gives it, with a decimal comma: whole units from 10 on, two
// significant digits below, the exponent form beyond a billion or below a millionth.
std::string GermanNumber(double value) {
  char text[64];
  if (value >= 1e9 || value < 1e-6) {
    std::snprintf(text, sizeof text, "%.1e", value);
  } else if (value >= 10) {
    std::snprintf(text, sizeof text, "%.0f", value);
  } else {
    const int decimals = 1 - static_cast<int>(std::floor(std::log10(value)));
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
  }
  std::string written(text);
  std::replace(written.begin(), written.end(), '.', ',');
  return written;
}

}  // namespace

std::optional<UnseenAssembly> UnseenByFixedCamera(const Extents& raw,
                                                  const SceneOptions& placement) {
  if (!CanFit(PlacedExtents(raw, placement)) || Seen(raw, placement)) return std::nullopt;
  UnseenAssembly unseen;
  unseen.size = 2 * HalfLargestSide(PlacedExtents(raw, placement));
  // A part drawn in metres or in micrometres: the power of a thousand that takes it
  // nearest to the size the camera is made for, if the camera sees it then.
  double nearest = std::fabs(std::log10(unseen.size / kFixedCameraPartSize));
  for (const double factor : {1e3, 1e-3, 1e6, 1e-6, 1e9, 1e-9}) {
    SceneOptions scaled = placement;
    scaled.scale = placement.scale.value_or(1.0) * factor;
    const Extents placed = PlacedExtents(raw, scaled);
    const double off = std::fabs(std::log10(unseen.size * factor / kFixedCameraPartSize));
    if (off < nearest && CanFit(placed) && SeenShare(placed) > 0) {
      nearest = off;
      unseen.scale = scaled.scale;
    }
  }
  return unseen;
}

std::string UnseenText(const UnseenAssembly& unseen) {
  std::string text = "Die feste Kamera sieht die Teile nicht (" + GermanNumber(unseen.size) +
                     " Einheiten groß): --fit-camera";
  if (unseen.scale) text += " oder --scale " + PovNumber(*unseen.scale);
  return text;
}

}  // namespace tesslar
