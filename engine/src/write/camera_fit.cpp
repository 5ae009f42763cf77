#include "write/camera_fit.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <numbers>

#include "base/vector_math.h"

namespace tesslar {

namespace {

constexpr double kRadiansPerDegree = std::numbers::pi / 180;
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// POV-Ray ignores what lies closer than about 1e-4 units to the camera, so the box's
// nearest corner stays ten times further off; a smaller part is seen from there
// through a narrower angle.
constexpr double kNearestDepth = 1e-3;
// The camera's distance is at least this share of the largest coordinate, so that
// location and look_at stay apart by thousands of steps of the doubles around them
// and the direction between them is the one asked for.
constexpr double kLeastShareOfCoordinates = 0x1p-40;
// Much narrower, and the rays POV-Ray casts in doubles no longer differ from column to
// column: a part that needs more is too small to be seen at all.
constexpr double kMostZoom = 1e12;

// The light stands beside the camera, to the left of the picture and above it, at a
// few camera distances: the three faces seen get three shades.
constexpr ViewAngles kLightTurn = {-20.0, 15.0};
constexpr double kHighestLight = 80.0;
constexpr double kLightDistances = 3.0;

// Every coordinate is taken down by a power of two (exact) before the fit, so that
// neither a box near the largest double overflows nor a tiny one loses its digits.
// Exponents below this are not followed: the nearest depth must stay finite there.
constexpr int kLowestExponent = -900;

Vector3 Scaled(const Vector3& v, int exponent) {
  return {std::ldexp(v[0], exponent), std::ldexp(v[1], exponent), std::ldexp(v[2], exponent)};
}

Vector3 PlusScaled(const Vector3& a, const Vector3& b, double factor) {
  return {a[0] + b[0] * factor, a[1] + b[1] * factor, a[2] + b[2] * factor};
}

// How far from point along the unit vector direction every coordinate stays within
// bound; infinite when nothing limits it.
double Room(const Vector3& point, const Vector3& direction, double bound) {
  double room = kInfinity;
  for (std::size_t axis = 0; axis < 3; ++axis) {
    if (direction[axis] > 0) room = std::min(room, (bound - point[axis]) / direction[axis]);
    if (direction[axis] < 0) room = std::min(room, (bound + point[axis]) / -direction[axis]);
  }
  return std::max(room, 0.0);
}

// The largest coordinate at which a camera or light may stand, with the coordinates
// taken down by exponent: just below the largest double, so that POV-Ray's sums stay
// finite too.
double Bound(int exponent) { return std::ldexp(DBL_MAX, -exponent) * (1 - 0x1p-20); }

// The azimuth taken into [0, 360) exactly: a turn more or less gives the same numbers,
// and the light's turn against the camera is not lost beside a large azimuth.
double WithinOneTurn(double azimuth) {
  double turn = std::fmod(azimuth, 360.0);
  if (turn < 0) turn += 360.0;
  return turn == 360.0 ? 0.0 : turn;  // a tiny negative one rounds up to the full turn
}

// The side of the light for a camera on the side view.
ViewAngles LightSide(const ViewAngles& view) {
  return {WithinOneTurn(view.azimuth) + kLightTurn.azimuth,
          std::min(view.elevation + kLightTurn.elevation, kHighestLight)};
}

// The light towards the unit vector towardsLight from look_at, a camera's distance
// from it given: kLightDistances of them, as far as the bound leaves room.
Vector3 LightAt(const Vector3& lookAt, const Vector3& towardsLight, double distance, double bound) {
  return PlusScaled(lookAt, towardsLight,
                    std::min(kLightDistances * distance, Room(lookAt, towardsLight, bound)));
}

// The power of two that takes every coordinate of the vectors below 1, at least
// kLowestExponent.
int ExponentOf(std::initializer_list<Vector3> vectors) {
  double largest = 0;
  for (const Vector3& v : vectors) {
    for (const double coordinate : v) largest = std::max(largest, std::fabs(coordinate));
  }
  int exponent = 0;
  if (largest > 0) std::frexp(largest, &exponent);
  return std::max(exponent, kLowestExponent);
}

struct Box {
  Vector3 center;  // all taken down by the exponent
  Vector3 half;
  double size = 0;     // the largest of half
  double largest = 0;  // the largest coordinate's magnitude
  int exponent = 0;    // what the coordinates were taken down by
};

Box ScaledBox(const Extents& placed) {
  Box box;
  for (std::size_t axis = 0; axis < 3; ++axis) {
    box.largest = std::max({box.largest, std::fabs(placed.min[axis]), std::fabs(placed.max[axis])});
  }
  box.exponent = ExponentOf({placed.min, placed.max});
  const Vector3 min = Scaled(placed.min, -box.exponent);
  const Vector3 max = Scaled(placed.max, -box.exponent);
  box.center = Scaled(placed.Center(), -box.exponent);
  box.largest = std::ldexp(box.largest, -box.exponent);
  for (std::size_t axis = 0; axis < 3; ++axis) {
    box.half[axis] = (max[axis] - min[axis]) / 2;
    box.size = std::max(box.size, box.half[axis]);
  }
  return box;
}

struct Fit {
  CameraFit camera;     // still taken down by the box's exponent
  double distance = 0;  // from look_at to the camera
  bool roomy = true;    // false when the camera had to come closer than the fit wants
};

// The fit from the side of the unit vector back (from the target to the camera). The
// camera's axes are those POV-Ray derives from look_at with the sky up y; the fit holds
// whichever way the picture's right points.
Fit FitAlong(const Box& box, const Vector3& back, const Vector3& towardsLight, double aspect) {
  const Vector3 forward = {-back[0], -back[1], -back[2]};
  const Vector3 right = Unit(Cross({0.0, 1.0, 0.0}, forward));
  const Vector3 up = Cross(forward, right);

  // The corners relative to the centre in units of the box's size: across (a), up (b)
  // and in depth (c).
  double a[8], b[8], c[8];
  double nearest = 0.0;
  for (int corner = 0; corner < 8; ++corner) {
    Vector3 q{};
    for (std::size_t axis = 0; axis < 3; ++axis) {
      const bool high = (corner >> axis & 1) != 0;
      q[axis] = box.size > 0 ? (high ? box.half[axis] : -box.half[axis]) / box.size : 0.0;
    }
    a[corner] = Dot(q, right);
    b[corner] = Dot(q, up);
    c[corner] = Dot(q, forward);
    nearest = std::min(nearest, c[corner]);
  }
  const double leastDistance =
      std::max(std::ldexp(kNearestDepth, -box.exponent) - nearest * box.size,
               kLeastShareOfCoordinates * box.largest);

  // With the camera at distance D before the centre and zoomed by z, corner i lies
  // inside the margin on an axis when |a_i - shift| <= k (c_i + D), k = reach per
  // distance / z. Both planes of an axis touch the box when D is the largest of the
  // lines z (a_i - a_j) / 2k_1 - (c_i + c_j) / 2 over corner pairs, k_1 that at z = 1.
  const double halfWidthPerDistance =
      std::tan(kViewAngle / 2 * kRadiansPerDegree) * std::min(1.0, aspect / kWidthPerHeight);
  const double reachAcross = halfWidthPerDistance * kFill;
  const double reachUp = halfWidthPerDistance / aspect * kFill;
  const auto slope = [&](int i, int j) {
    return std::max((a[i] - a[j]) / (2 * reachAcross), (b[i] - b[j]) / (2 * reachUp));
  };
  const auto distanceAt = [&](double zoom) {
    double distance = -kInfinity;
    for (int i = 0; i < 8; ++i) {
      for (int j = 0; j < 8; ++j)
        distance = std::max(distance, slope(i, j) * zoom - (c[i] + c[j]) / 2);
    }
    return distance * box.size;
  };
  double zoom = 1.0;
  if (box.size > 0 && distanceAt(1.0) < leastDistance) {
    // The first line to reach the least distance gives the zoom that does.
    const double wanted = leastDistance / box.size;
    zoom = kMostZoom;
    for (int i = 0; i < 8; ++i) {
      for (int j = 0; j < 8; ++j) {
        if (slope(i, j) > 0) zoom = std::min(zoom, (wanted + (c[i] + c[j]) / 2) / slope(i, j));
      }
    }
    zoom = std::max(zoom, 1.0);
  }
  // The shift across that centres the two planes of an axis on the box: midway between
  // the tightest a_i - k c_i and a_i + k c_i, the two planes' offsets.
  const auto shift = [&](const double* along, double reach) {
    double low = kInfinity, high = -kInfinity;
    for (int i = 0; i < 8; ++i) {
      high = std::max(high, along[i] - reach / zoom * c[i]);
      low = std::min(low, along[i] + reach / zoom * c[i]);
    }
    return (high + low) / 2 * box.size;
  };
  double distance = std::max(distanceAt(zoom), leastDistance);

  Fit fit;
  const double bound = Bound(box.exponent);
  fit.camera.lookAt =
      PlusScaled(PlusScaled(box.center, right, shift(a, reachAcross)), up, shift(b, reachUp));
  for (std::size_t axis = 0; axis < 3; ++axis) {
    // Not pushed beyond the bound where the centre was within it.
    if (!(std::fabs(fit.camera.lookAt[axis]) <= std::max(bound, std::fabs(box.center[axis])))) {
      fit.camera.lookAt = box.center;
    }
  }
  const double room = Room(fit.camera.lookAt, back, bound);
  fit.roomy = distance <= room;
  fit.distance = distance = std::min(distance, room);
  fit.camera.location = PlusScaled(fit.camera.lookAt, back, distance);
  fit.camera.light = LightAt(fit.camera.lookAt, towardsLight, distance, bound);
  if (zoom > 1 || aspect < kWidthPerHeight) {
    fit.camera.angle = 2 * std::atan(halfWidthPerDistance / zoom) / kRadiansPerDegree;
  }
  return fit;
}

}  // namespace

Vector3 ViewDirection(const ViewAngles& view) {
  const double azimuth = WithinOneTurn(view.azimuth) * kRadiansPerDegree;
  const double elevation = view.elevation * kRadiansPerDegree;
  return {std::cos(elevation) * std::sin(azimuth), std::sin(elevation),
          std::cos(elevation) * std::cos(azimuth)};
}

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

bool CanFit(const Extents& placed) {
  if (placed.Empty()) return false;
  for (std::size_t axis = 0; axis < 3; ++axis) {
    if (!std::isfinite(placed.min[axis]) || !std::isfinite(placed.max[axis])) return false;
  }
  return true;
}

CameraFit FitCamera(const Extents& placed, const ViewAngles& view, double aspect) {
  const Box box = ScaledBox(placed);
  Vector3 back = ViewDirection(view);
  Vector3 towardsLight = ViewDirection(LightSide(view));
  Fit fit = FitAlong(box, back, towardsLight, aspect);
  if (!fit.roomy) {
    // A box near the largest double: seen from the other side on every axis where the
    // camera would move outwards, it may have room.
    for (std::size_t axis = 0; axis < 3; ++axis) {
      if (back[axis] * box.center[axis] > 0) {
        back[axis] = -back[axis];
        towardsLight[axis] = -towardsLight[axis];
      }
    }
    const Fit mirrored = FitAlong(box, back, towardsLight, aspect);
    if (mirrored.roomy || mirrored.distance > fit.distance) fit = mirrored;
  }
  CameraFit camera = fit.camera;
  camera.location = Scaled(camera.location, box.exponent);
  camera.lookAt = Scaled(camera.lookAt, box.exponent);
  camera.light = Scaled(camera.light, box.exponent);
  return camera;
}

Vector3 LightOfCamera(const Vector3& location, const Vector3& lookAt, const Vector3& sky) {
  // Taken down by a power of two as the fit is, so that the distance neither overflows
  // nor loses its digits.
  const int exponent = ExponentOf({location, lookAt});
  const Vector3 target = Scaled(lookAt, -exponent);
  const Vector3 back = Minus(Scaled(location, -exponent), target);
  const double distance = Length(back);
  // The side looked from: straight above or below, the picture's up, which the sky
  // gives there, points away from it or towards it as it does just short of there.
  double across = back[0];
  double along = back[2];
  if (std::hypot(across, along) <= 1e-12 * distance) {
    const double away = back[1] > 0 ? -1.0 : 1.0;
    across = away * sky[0];
    along = away * sky[2];
  }
  const ViewAngles view = {
      std::atan2(across, along) / kRadiansPerDegree,
      std::asin(std::clamp(back[1] / distance, -1.0, 1.0)) / kRadiansPerDegree};
  const Vector3 light = LightAt(target, ViewDirection(LightSide(view)), distance, Bound(exponent));
  return Scaled(light, exponent);
}

double HeadResolution(const Extents& placed) {
  double side = 0.0;
  for (std::size_t axis = 0; axis < 3; ++axis) {
    // Halved first, so that the side of a box across the doubles' range stays finite.
    side = std::max(side, placed.max[axis] / 2 - placed.min[axis] / 2);
  }
  return side * 2e-9;
}

}  // namespace tesslar
