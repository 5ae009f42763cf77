#include "write/orthographic_camera.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "base/vector_math.h"
#include "write/camera_fit.h"
#include "write/pov_text.h"

namespace tesslar {

namespace {

// POV-Ray's horizontal angle when a camera names none.
constexpr double kPovRayAngle = 67.0;
constexpr double kRadiansPerDegree = std::numbers::pi / 180;

Vector3 Along(const Vector3& from, const Vector3& direction, double distance) {
  return {from[0] + direction[0] * distance, from[1] + direction[1] * distance,
          from[2] + direction[2] * distance};
}

}  // namespace

OrthographicFrame FrameOrthographic(const Extents& placed, const Vector3& right, const Vector3& up,
                                    const Vector3& back) {
  // The box's half sides, halved first so that they stay finite, and how far the box
  // reaches across, up and in depth from its centre.
  double across = 0, high = 0, deep = 0;
  for (std::size_t axis = 0; axis < 3; ++axis) {
    const double half = placed.max[axis] / 2 - placed.min[axis] / 2;
    across += half * std::fabs(right[axis]);
    high += half * std::fabs(up[axis]);
    deep += half * std::fabs(back[axis]);
  }
  return {std::max(2 * high, 2 * across / kWidthPerHeight) / kFill, deep};
}

double OrthographicDistance(const OrthographicFrame& frame, double distance) {
  return std::max(distance, 2 * frame.deep + frame.height);
}

double AngleOfOrthographicHeight(double distance, double height) {
  if (!(distance > 0) || !(height > 0)) return 0;
  return 2 * std::atan(height * kWidthPerHeight / (2 * distance)) / kRadiansPerDegree;
}

OrthographicFit FitOrthographic(const Extents& placed, const ViewAngles& view) {
  const Vector3 back = ViewDirection(view);
  const Vector3 forward = {-back[0], -back[1], -back[2]};
  const Vector3 right = Unit(Cross({0.0, 1.0, 0.0}, forward));
  const Vector3 up = Cross(forward, right);
  const OrthographicFrame frame = FrameOrthographic(placed, right, up, back);
  OrthographicFit fit;
  fit.lookAt = placed.Center();
  fit.height = frame.height;
  // The perspective fit's camera and light, the camera moved onto the line through the
  // centre: the light keeps its side, and the camera stands well outside the box.
  const CameraFit perspective = FitCamera(placed, view);
  const double distance =
      OrthographicDistance(frame, Length(Minus(perspective.location, perspective.lookAt)));
  fit.location = Along(fit.lookAt, back, distance);
  fit.light = perspective.light;
  if (fit.height <= 0) fit.height = 1;  // a single point: any frame shows it
  return fit;
}

double OrthographicHeight(const Vector3& location, const Vector3& lookAt, double angle) {
  const double degrees = angle > 0 ? angle : kPovRayAngle;
  const double width =
      2 * Length(Minus(location, lookAt)) * std::tan(degrees / 2 * kRadiansPerDegree);
  return width > 0 ? width / kWidthPerHeight : 1;
}

std::array<std::string, 3> OrthographicLines(double height, double within) {
  const std::string size = PovNumber(height, within);
  return {"  // without perspective: right and up span what the picture shows",
          "  right     -x*" + size + "*image_width/image_height", "  up        y*" + size};
}

}  // namespace tesslar
