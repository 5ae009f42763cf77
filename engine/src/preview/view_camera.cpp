#include "tesslar/view_camera.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "base/vector_math.h"
#include "tesslar/technical_facts.h"
#include "write/camera_fit.h"
#include "write/orthographic_camera.h"

namespace tesslar {

namespace {

Vector3 Scaled(const Vector3& v, double factor) {
  return {v[0] * factor, v[1] * factor, v[2] * factor};
}
Vector3 Plus(const Vector3& a, const Vector3& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }

// v turned by angle (radians) about the unit axis, counter-clockwise seen from its tip.
Vector3 Turned(const Vector3& v, const Vector3& axis, double angle) {
  const double c = std::cos(angle);
  const double s = std::sin(angle);
  return Plus(Plus(Scaled(v, c), Scaled(Cross(axis, v), s)), Scaled(axis, Dot(axis, v) * (1 - c)));
}

constexpr Vector3 kUpright = {0, 1, 0};

// The fixed scene's camera.
constexpr Vector3 kFixedCamera = {0.0, 200.0, -500.0};
constexpr Vector3 kFixedLookAt = {0.0, 0.0, 0.0};

// The picture's up as POV-Ray derives it when told to look at a point: perpendicular
// to the view, in the plane of view and sky.
Vector3 UpOf(const Vector3& forward, const Vector3& sky) {
  return Cross(forward, Unit(Cross(sky, forward)));
}

double Clamped(double value, double low, double high) {
  return std::min(high, std::max(low, value));
}

// The corners of extents.
std::array<Vector3, 8> Corners(const Extents& e) {
  std::array<Vector3, 8> corners;
  for (std::size_t i = 0; i < corners.size(); ++i) {
    corners[i] = {(i & 1) != 0 ? e.max[0] : e.min[0], (i & 2) != 0 ? e.max[1] : e.min[1],
                  (i & 4) != 0 ? e.max[2] : e.min[2]};
  }
  return corners;
}

}  // namespace

Vector4 Apply(const Matrix4& m, const Vector4& p) {
  Vector4 out{};
  for (std::size_t row = 0; row < 4; ++row) {
    for (std::size_t column = 0; column < 4; ++column) out[row] += m[column * 4 + row] * p[column];
  }
  return out;
}

Matrix4 PlacementMatrix(const SceneOptions& placement) {
  const double scale = placement.scale.value_or(1.0);
  Matrix4 m{};
  m[0] = scale;
  if (placement.zUp) {
    // rotate -90*x takes <x, y, z> to <x, z, -y>.
    m[1 * 4 + 2] = -scale;
    m[2 * 4 + 1] = scale;
  } else {
    m[5] = scale;
    m[10] = scale;
  }
  m[15] = 1;
  return m;
}

Extents ShownExtents(const TriangleStore& triangles, const SceneOptions& placement) {
  Extents raw;
  Extents loose;
  const std::vector<Vector3> offsets = ExplosionOffsets(triangles, placement.technical.explosion);
  for (std::size_t m = 0; m < triangles.meshes.size(); ++m) {
    const StoredMesh& mesh = triangles.meshes[m];
    Extents& extents = mesh.loose ? loose : raw;
    const std::vector<float>& corners = mesh.corners;
    const Vector3 offset = offsets.empty() ? Vector3{0, 0, 0} : offsets[m];
    for (std::size_t i = 0; i < corners.size(); i += 3) {
      for (std::size_t axis = 0; axis < 3; ++axis) {
        extents.Add(axis, offsets.empty() ? corners[i + axis] : corners[i + axis] + offset[axis]);
      }
    }
  }
  Extents shown = raw.Empty() ? raw : PlacedExtents(raw, placement);
  shown.Merge(loose);
  return shown;
}

ViewCamera::ViewCamera() : location_(kFixedCamera), lookAt_(kFixedLookAt) {}

ViewCamera ViewCamera::OfScene(const Extents& placed, const ViewAngles& view, bool orthographic) {
  ViewCamera camera;
  camera.SetOrthographic(orthographic);
  if (!CanFit(placed)) return camera;
  if (orthographic) {
    const OrthographicFit fit = FitOrthographic(placed, view);
    camera.Place(fit.location, fit.lookAt);
    camera.SetRightHanded(true);
    camera.SetAngle(AngleOfOrthographicHeight(Length(Minus(fit.location, fit.lookAt)), fit.height));
    return camera;
  }
  const CameraFit fit = FitCamera(placed, view);
  camera.Place(fit.location, fit.lookAt);
  camera.SetRightHanded(true);
  camera.SetAngle(fit.angle);
  return camera;
}

ViewCamera ViewCamera::FromScene(const SceneCamera& scene) {
  ViewCamera camera;
  camera.Place(scene.location, scene.lookAt, scene.sky);
  camera.SetRightHanded(true);
  camera.SetAngle(scene.angle);
  return camera;
}

ViewAngles ViewCamera::Side() const {
  const Vector3 back = Scaled(Forward(), -1);
  constexpr double kDegrees = 180 / std::numbers::pi;
  // Straight above or below, the azimuth is where the picture's foot points.
  const bool plumb = std::hypot(back[0], back[2]) < 1e-9;
  const double azimuth = plumb ? std::atan2(back[1] * -sky_[0], back[1] * -sky_[2]) * kDegrees
                               : std::atan2(back[0], back[2]) * kDegrees;
  const double elevation = std::asin(std::clamp(back[1], -1.0, 1.0)) * kDegrees;
  return {azimuth, std::clamp(elevation, -kSteepestElevation, kSteepestElevation)};
}

double ViewCamera::OrthographicHeight() const {
  return tesslar::OrthographicHeight(location_, lookAt_, angle_);
}

double ViewCamera::DirectionLength() const {
  if (!(angle_ > 0 && angle_ < 180)) return 1.0;
  return aspect_ / (2 * std::tan(angle_ / 2 * std::numbers::pi / 180));
}

void ViewCamera::Place(const Vector3& location, const Vector3& lookAt, const Vector3& sky) {
  location_ = location;
  lookAt_ = lookAt;
  sky_ = Unit(sky);
}

Vector3 ViewCamera::Forward() const { return Unit(Minus(lookAt_, location_)); }

Vector3 ViewCamera::PictureRight() const {
  // POV-Ray's right is sky x direction; "right -x*aspect" turns it round.
  const Vector3 right = Unit(Cross(sky_, Forward()));
  return rightHanded_ ? Scaled(right, -1) : right;
}

Vector3 ViewCamera::PictureUp() const { return UpOf(Forward(), sky_); }

ViewMatrices ViewCamera::Matrices(const Extents& shown) const {
  const Vector3 forward = Forward();
  const Vector3 right = PictureRight();
  const Vector3 up = PictureUp();
  ViewMatrices matrices{};
  Matrix4& view = matrices.view;
  for (std::size_t axis = 0; axis < 3; ++axis) {
    view[axis * 4 + 0] = right[axis];
    view[axis * 4 + 1] = up[axis];
    view[axis * 4 + 2] = -forward[axis];
  }
  view[12] = -Dot(right, location_);
  view[13] = -Dot(up, location_);
  view[14] = Dot(forward, location_);
  view[15] = 1;

  // POV-Ray's ray through the picture's point (x, y), each from -1/2 to 1/2, runs along
  // direction + x * right + y * up, with direction of length 1, right of the aspect's
  // and up of 1: a point at depth t lies at x = across / (t * aspect), y = upward / t.
  double nearest = 1.0;
  double farthest = 2.0;
  if (!shown.Empty()) {
    const Vector3 center = shown.Center();
    const double radius = Length(Minus(shown.max, shown.min)) / 2;
    const double depth = Dot(Minus(center, location_), forward);
    farthest = depth + radius;
    // The depth buffer resolves depth ratios of about a thousand well enough.
    nearest = std::max(depth - radius, farthest / 1000);
    if (!(farthest > 0)) {
      farthest = 2.0;
      nearest = 1.0;
    }
    farthest *= 1.01;
    nearest *= 0.99;
  }
  Matrix4& projection = matrices.projection;
  if (orthographic_) {
    // Right and up span the height and the aspect's width at every depth; nothing
    // behind the camera's plane is seen, as no ray of POV-Ray's starts behind it.
    const double height = OrthographicHeight();
    const double near = std::max(nearest, 0.0);
    const double far = std::max(farthest, near + 1e-9 * std::max(farthest, 1.0));
    projection[0] = 2 / (height * aspect_);
    projection[5] = 2 / height;
    projection[10] = -2 / (far - near);
    projection[14] = -(far + near) / (far - near);
    projection[15] = 1;
    return matrices;
  }
  const double direction = DirectionLength();
  projection[0] = 2 * direction / aspect_;
  projection[5] = 2 * direction;
  projection[10] = (farthest + nearest) / (nearest - farthest);
  projection[11] = -1;
  projection[14] = 2 * farthest * nearest / (nearest - farthest);
  return matrices;
}

void ViewCamera::Orbit(double right, double up) {
  Vector3 offset = Minus(location_, lookAt_);
  // About the upright axis, the way that takes the camera towards the picture's right.
  const double towardsRight = Dot(Cross(kUpright, offset), PictureRight()) >= 0 ? 1.0 : -1.0;
  offset = Turned(offset, kUpright, towardsRight * right);
  sky_ = Turned(sky_, kUpright, towardsRight * right);
  // Then about POV-Ray's right, which raises the camera, no further than straight
  // above or below look_at.
  const double distance = Length(offset);
  const double elevation = std::asin(Clamped(offset[1] / distance, -1, 1));
  const double half = std::numbers::pi / 2;
  const double raised = Clamped(elevation + up, -half, half) - elevation;
  const Vector3 axis = Unit(Cross(sky_, Scaled(offset, -1)));
  const Vector3 pictureUp = UpOf(Unit(Scaled(offset, -1)), sky_);
  offset = Turned(offset, axis, raised);
  // The picture's up turns along. Short of straight above or below it lies in the
  // upright plane through the view, where the sky y of the scenes gives the same up;
  // there it is no longer to be had from y, and stays as turned.
  const double nearPole = 1e-9;
  sky_ = std::fabs(std::fabs(elevation + raised) - half) > nearPole
             ? kUpright
             : Unit(Turned(pictureUp, axis, raised));
  location_ = Plus(lookAt_, offset);
}

void ViewCamera::Pan(double right, double up) {
  // The picture is as high at look_at as look_at is far from the camera over the
  // direction's length (up has length 1).
  const double height =
      orthographic_ ? OrthographicHeight() : Length(Minus(lookAt_, location_)) / DirectionLength();
  const Vector3 shift =
      Plus(Scaled(PictureRight(), right * height), Scaled(PictureUp(), up * height));
  location_ = Plus(location_, shift);
  lookAt_ = Plus(lookAt_, shift);
}

void ViewCamera::Zoom(double factor) {
  if (!(factor > 0)) return;
  location_ = Plus(lookAt_, Scaled(Minus(location_, lookAt_), 1 / factor));
}

void ViewCamera::Fit(const Extents& placed) {
  if (placed.Empty()) return;
  // As FitCamera does for the scene's picture, for this one's aspect and direction: the
  // camera at distance t behind the centre sees a corner q at depth t - q.back, inside
  // the margin when its offsets across stay within that depth times the reach per
  // distance.
  const Vector3 center = placed.Center();
  const Vector3 back = Scaled(Forward(), -1);
  const Vector3 right = PictureRight();
  const Vector3 up = PictureUp();
  const double direction = DirectionLength();
  double distance = 0.0;
  for (const Vector3& corner : Corners(placed)) {
    const Vector3 q = Minus(corner, center);
    const double across = std::fabs(Dot(q, right)) / (aspect_ / 2 / direction * kFill);
    const double upward = std::fabs(Dot(q, up)) / (0.5 / direction * kFill);
    distance = std::max(distance, std::max(across, upward) + Dot(q, back));
  }
  if (!(distance > 0.0)) distance = 1.0;
  const Vector3 sky = sky_;
  if (orthographic_) {
    const OrthographicFrame frame = FrameOrthographic(placed, right, up, back);
    const double height = frame.height > 0 ? frame.height : 1;
    distance = OrthographicDistance(frame, distance);
    angle_ = AngleOfOrthographicHeight(distance, height);
  }
  Place(Plus(center, Scaled(back, distance)), center, sky);
}

void ViewCamera::Show(StandardView view, const Extents& placed) {
  struct Side {
    Vector3 back;  // from look_at towards the camera
    Vector3 sky;
  };
  Side side{};
  switch (view) {
    case StandardView::Front:
      side = {{0, 0, 1}, kUpright};
      break;
    case StandardView::Back:
      side = {{0, 0, -1}, kUpright};
      break;
    case StandardView::Left:
      side = {{-1, 0, 0}, kUpright};
      break;
    case StandardView::Right:
      side = {{1, 0, 0}, kUpright};
      break;
    // Straight above or below the sky cannot be up: the front is, at the picture's foot
    // from above and its head from below.
    case StandardView::Top:
      side = {{0, 1, 0}, {0, 0, -1}};
      break;
    case StandardView::Bottom:
      side = {{0, -1, 0}, {0, 0, 1}};
      break;
    case StandardView::Iso:
      side = {Unit({1, 1, 1}), kUpright};
      break;
  }
  const Vector3 center = placed.Empty() ? lookAt_ : placed.Center();
  Place(Plus(center, side.back), center, side.sky);
  Fit(placed);
}

}  // namespace tesslar
