#include "write/camera_fit.h"

#include <algorithm>
#include <cmath>

#include "base/vector_math.h"

namespace tesslar {

namespace {

Vector3 PlusScaled(const Vector3& a, const Vector3& b, double factor) {
  return {a[0] + b[0] * factor, a[1] + b[1] * factor, a[2] + b[2] * factor};
}

}  // namespace

Extents PlacedExtents(const Extents& raw, const SceneOptions& options) {
  Extents placed = raw;
  if (options.scale) {
    for (std::size_t axis = 0; axis < 3; ++axis) {
      placed.min[axis] = raw.min[axis] * *options.scale;
      placed.max[axis] = raw.max[axis] * *options.scale;
    }
  }
  if (options.zUp) {
    const Extents scaled = placed;
    placed.min[1] = scaled.min[2];
    placed.max[1] = scaled.max[2];
    placed.min[2] = -scaled.max[1];
    placed.max[2] = -scaled.min[1];
  }
  return placed;
}

CameraFit FitCamera(const Extents& placed) {
  const Vector3 center = placed.Center();
  // From the target towards the camera, as the fixed camera stands; then the picture's
  // axes as POV-Ray derives them from look_at with the sky pointing up y.
  const Vector3 back = Unit(Minus(kFixedCamera, kFixedLookAt));
  const Vector3 forward = {-back[0], -back[1], -back[2]};
  const Vector3 right = Unit(Cross({0.0, 1.0, 0.0}, forward));
  const Vector3 up = Cross(forward, right);

  // The camera at distance t behind the centre sees a corner q (relative to the centre)
  // at depth t - q.back; it is inside the margin when its offsets across stay within
  // that depth times the reach per distance. The nearest t that holds every corner:
  double distance = 0.0;
  for (int corner = 0; corner < 8; ++corner) {
    const Vector3 point = {(corner & 1) != 0 ? placed.max[0] : placed.min[0],
                           (corner & 2) != 0 ? placed.max[1] : placed.min[1],
                           (corner & 4) != 0 ? placed.max[2] : placed.min[2]};
    const Vector3 q = Minus(point, center);
    const double across = std::fabs(Dot(q, right)) / (kHalfWidthPerDistance * kFill);
    const double upward = std::fabs(Dot(q, up)) / (kHalfHeightPerDistance * kFill);
    distance = std::max(distance, std::max(across, upward) + Dot(q, back));
  }
  // A single point has no size to fit: any distance shows it; one unit is as good.
  if (!(distance > 0.0)) distance = 1.0;

  CameraFit fit;
  fit.lookAt = center;
  fit.location = PlusScaled(center, back, distance);
  // The light keeps its place in the fixed scene, measured in camera distances.
  const double perFixedDistance = distance / Length(Minus(kFixedCamera, kFixedLookAt));
  fit.light = PlusScaled(center, Minus(kFixedLight, kFixedLookAt), perFixedDistance);
  return fit;
}

}  // namespace tesslar
