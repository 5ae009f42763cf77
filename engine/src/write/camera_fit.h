#pragma once
// The fitted view of an assembly: where the camera stands, what it looks at and where
// the light goes, so that the whole assembly fills most of POV-Ray's default 4:3
// picture, seen from the direction of the fixed camera.

#include "tesslar/extents.h"
#include "tesslar/scene_options.h"

namespace tesslar {

// The fixed scene's camera, its target and its light, which the fitted view follows.
inline constexpr Vector3 kFixedCamera = {0.0, 200.0, -500.0};
inline constexpr Vector3 kFixedLookAt = {0.0, 0.0, 0.0};
inline constexpr Vector3 kFixedLight = {-2000.0, 4000.0, -2000.0};

// How far the picture's half width and half height reach per unit of distance from the
// camera, with POV-Ray's default camera (right 1.33, up 1, direction 1).
inline constexpr double kHalfWidthPerDistance = 1.33 / 2;
inline constexpr double kHalfHeightPerDistance = 1.0 / 2;
// The share of the half picture that the assembly may reach: the rest is margin.
inline constexpr double kFill = 0.8;

struct CameraFit {
  Vector3 location;
  Vector3 lookAt;
  Vector3 light;
};

// The extents of the assembly as the scene places it: scaled, then turned from Z-up
// to Y-up (rotate -90*x takes <x, y, z> to <x, z, -y>).
Extents PlacedExtents(const Extents& raw, const SceneOptions& options);

// The view of placed, which must not be empty.
CameraFit FitCamera(const Extents& placed);

}  // namespace tesslar
