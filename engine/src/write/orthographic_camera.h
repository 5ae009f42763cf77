#pragma once
// The orthographic camera of a fitted scene: the fitted frame seen without
// perspective, so that a view from the front, above or the side is a true view as in
// a drawing, and the lines that make POV-Ray's camera orthographic.

#include <array>
#include <string>
#include <string_view>

#include "tesslar/extents.h"
#include "tesslar/scene_options.h"

namespace tesslar {

struct OrthographicFit {
  Vector3 location;
  Vector3 lookAt;
  Vector3 light;
  // The height the picture shows, in the placed coordinates; its width follows from
  // the picture's aspect.
  double height = 0;
};

// How the box of placed fills an orthographic picture whose axes point along right and
// up, seen from back (unit vectors): the height that holds it within the margin, and
// how far the box reaches from its centre in depth.
struct OrthographicFrame {
  double height = 0;
  double deep = 0;
};
OrthographicFrame FrameOrthographic(const Extents& placed, const Vector3& right, const Vector3& up,
                                    const Vector3& back);

// Where an orthographic camera stands from look_at, at least: at distance, which
// another fit asks, and well outside the box.
double OrthographicDistance(const OrthographicFrame& frame, double distance);

// The horizontal angle of a perspective camera at distance from look_at that sees there
// what an orthographic one of height sees: OrthographicHeight's inverse.
double AngleOfOrthographicHeight(double distance, double height);

// The box of placed (CanFit holds) seen from the side view, centred and filling the
// picture as the perspective fit does: within the margin on the tighter of its axes.
OrthographicFit FitOrthographic(const Extents& placed, const ViewAngles& view);

// The height an orthographic camera shows that sees at look_at what a perspective one
// with that horizontal angle (0: POV-Ray's default) sees there.
double OrthographicHeight(const Vector3& location, const Vector3& lookAt, double angle);

// The camera's lines in place of the right vector: right-handed as the perspective
// camera is, right and up spanning the height given and the picture's aspect.
std::array<std::string, 3> OrthographicLines(double height, double within);

// The line that makes the camera orthographic, first in its block.
inline constexpr std::string_view kOrthographicLine = "  orthographic";

}  // namespace tesslar
