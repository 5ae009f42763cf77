#pragma once
// The fitted view of an assembly: where the camera stands, what it looks at, how wide
// it sees and where the light goes, so that the assembly's box fills most of a picture
// of the given width to height (POV-Ray's default 4:3 unless told), seen from a chosen
// side.

#include "tesslar/extents.h"
#include "tesslar/scene_options.h"

namespace tesslar {

// The fitted camera's horizontal viewing angle in degrees, narrower than POV-Ray's
// default 67 so that the perspective does not swell the nearest corner, for a picture
// of POV-Ray's default width to height, right 1.33 to up 1. A picture narrower than that
// keeps its height's angle and sees narrower across.
inline constexpr double kViewAngle = 40.0;
inline constexpr double kWidthPerHeight = 1.33;
// The share of the half picture that the assembly's box may reach: the rest is margin.
inline constexpr double kFill = 0.9;

// The unit vector from the target towards a camera on that side (tesslar/scene_options.h).
Vector3 ViewDirection(const ViewAngles& view);

struct CameraFit {
  Vector3 location;
  Vector3 lookAt;
  Vector3 light;
  // The horizontal viewing angle in degrees: kViewAngle, narrower for a narrow picture
  // and for a part too small to be seen from close by, which is seen from further back.
  double angle = kViewAngle;
};

// The extents of the assembly as the scene places it: scaled, then turned from Z-up
// to Y-up (rotate -90*x takes <x, y, z> to <x, z, -y>).
Extents PlacedExtents(const Extents& raw, const SceneOptions& options);

// Whether a camera can be fitted to placed: not empty and finite on every axis.
bool CanFit(const Extents& placed);

// The view of placed (CanFit must hold) from the given side in a picture of aspect
// width to height (positive, finite): every corner of its box inside the margin on
// both axes, the box centred on the tighter of the two, and every number finite
// however large or small the box.
CameraFit FitCamera(const Extents& placed, const ViewAngles& view = kThreeQuarterView,
                    double aspect = kWidthPerHeight);

// The light of any camera, placed beside it as FitCamera places its own: from the side
// the camera looks from (its sky decides the side straight above or below look_at),
// every number finite. The camera must stand off look_at.
Vector3 LightOfCamera(const Vector3& location, const Vector3& lookAt, const Vector3& sky);

// How close a fitted head's numbers must be written to their doubles: a billionth of
// the box's largest side keeps every proportion of the picture, and the numbers stay
// as short as the part allows (0, every digit, for a single point).
double HeadResolution(const Extents& placed);

}  // namespace tesslar
