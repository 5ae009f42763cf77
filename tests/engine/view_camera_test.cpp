#include "tesslar/view_camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "base/vector_math.h"
#include "tesslar/technical_facts.h"
#include "write/camera_fit.h"
#include "write/orthographic_camera.h"

namespace tesslar {
namespace {

constexpr double kTolerance = 1e-9;

struct PicturePoint {
  double x;  // -1 at the picture's left edge, 1 at its right
  double y;  // -1 at its foot, 1 at its head
  double depth;
};

// The point enters with fourth component 1, so that translations apply to it. Dividing by clip[3]
// then makes far things small; a point level with the camera would divide by zero.
PicturePoint Project(const ViewCamera& camera, const Vector3& point, const Extents& shown) {
  const ViewMatrices m = camera.Matrices(shown);
  const Vector4 eye = Apply(m.view, {point[0], point[1], point[2], 1});
  const Vector4 clip = Apply(m.projection, eye);
  return {clip[0] / clip[3], clip[1] / clip[3], clip[2] / clip[3]};
}

// Centred on the origin, with half sizes 100, 50 and 20 all different, so that swapped axes change
// the result.
const Extents kBox{{-100, -50, -20}, {100, 50, 20}};

TEST(ViewCamera, FixedCameraProjectsAsPovRayTracesItsRays) {
  // POV-Ray's camera at <0, 200, -500> looking at the origin: direction
  // d = (0, -200, 500) / |.|, right along sky x d = +x with length 1.33, up d x right.
  // A point p at depth t = (p - location).d lies at picture x = (p - location).right /
  // (t * 1.33) and y = (p - location).up / t, each from -1/2 to 1/2.
  const double length = std::sqrt(200.0 * 200.0 + 500.0 * 500.0);
  // Perpendicular to d, since -200 * 500 + 500 * 200 = 0, and of length 1.
  const Vector3 up = {0, 500 / length, 200 / length};
  ViewCamera camera;
  const Extents shown{{-200, -200, -200}, {200, 200, 200}};

  // From the camera this point is (100, -200, 500), so its depth along d is 290000 / length, which
  // is length itself, about 538.5. That gives x = 200 / (538.5 * 1.33), about 0.279, and y = 0.
  const PicturePoint onX = Project(camera, {100, 0, 0}, shown);
  EXPECT_NEAR(onX.x, 2 * 100 / (length * 1.33), kTolerance);
  EXPECT_NEAR(onX.y, 0, kTolerance);

  const Vector3 p = {-30, 80, 40};
  const Vector3 fromCamera = {p[0], p[1] - 200, p[2] + 500};
  // Here fromCamera is (-30, -120, 540), so depth is 294000 / 538.5, about 545.9. The factor 2
  // below stretches the range of -1/2 to 1/2 to the -1 to 1 of PicturePoint: y becomes 2 * 48000 /
  // 294000, about 0.327.
  const double depth = (-200 * fromCamera[1] + 500 * fromCamera[2]) / length;
  const PicturePoint projected = Project(camera, p, shown);
  EXPECT_NEAR(projected.x, 2 * fromCamera[0] / (depth * 1.33), kTolerance);
  EXPECT_NEAR(projected.y, 2 * (up[1] * fromCamera[1] + up[2] * fromCamera[2]) / depth, kTolerance);

  // "right -x*aspect" shows the same picture mirrored.
  camera.SetRightHanded(true);
  EXPECT_NEAR(Project(camera, p, shown).x, -projected.x, kTolerance);
  EXPECT_NEAR(Project(camera, p, shown).y, projected.y, kTolerance);
}

TEST(ViewCamera, DepthKeepsTheShownExtentsBetweenNearAndFar) {
  ViewCamera camera;
  camera.Place({0, 0, -300}, {0, 0, 0});
  double nearest = 2;
  double farthest = -2;
  // Two corners on each face across the line of sight: z = -20 is 280 from the camera, z = 20 is
  // 320.
  for (const Vector3& corner :
       {kBox.min, kBox.max, Vector3{100, 50, -20}, Vector3{-100, -50, 20}}) {
    const double depth = Project(camera, corner, kBox).depth;
    // Strict bounds: a corner exactly on the near or far plane fails too.
    EXPECT_GT(depth, -1);
    EXPECT_LT(depth, 1);
    nearest = std::min(nearest, depth);
    farthest = std::max(farthest, depth);
  }
  EXPECT_LT(Project(camera, {0, 0, -20}, kBox).depth, Project(camera, {0, 0, 20}, kBox).depth);
  // A point far behind the extents lies beyond far.
  EXPECT_GT(Project(camera, {0, 0, 5000}, kBox).depth, 1);
}

TEST(ViewCamera, OfSceneStandsWhereTheScenesFittedCameraStands) {
  const CameraFit fit = FitCamera(kBox);
  const ViewCamera camera = ViewCamera::OfScene(kBox);
  // Compared exactly, because the fitted values should arrive unchanged rather than be computed a
  // second time.
  EXPECT_EQ(camera.location(), fit.location);
  EXPECT_EQ(camera.lookAt(), fit.lookAt);
  EXPECT_EQ(camera.angle(), fit.angle);
  EXPECT_TRUE(camera.rightHanded());
  EXPECT_EQ(camera.aspect(), 1.33);
  // Default extents hold nothing to fit, so the fixed camera is expected, left-handed and with
  // angle 0.
  const ViewCamera fixed = ViewCamera::OfScene(Extents{});
  EXPECT_EQ(fixed.location(), (Vector3{0, 200, -500}));
  EXPECT_FALSE(fixed.rightHanded());
  EXPECT_EQ(fixed.angle(), 0);
}

// The side a camera looks from is the view that fits it there again; standard views from
// straight above or below name the side at the picture's foot, a degree off the plumb.
TEST(ViewCamera, SideIsTheViewOfTheFittedCamera) {
  for (const ViewAngles view : {ViewAngles{45, 30}, ViewAngles{-120, 10}, ViewAngles{180, -60},
                                ViewAngles{0, 89}, ViewAngles{90, -89}}) {
    const ViewAngles side = ViewCamera::OfScene(kBox, view).Side();
    const double azimuth = std::remainder(side.azimuth - view.azimuth, 360.0);
    EXPECT_NEAR(azimuth, 0, 1e-9) << view.azimuth << "," << view.elevation;
    EXPECT_NEAR(side.elevation, view.elevation, 1e-9) << view.azimuth << "," << view.elevation;
  }
  struct Case {
    StandardView view;
    ViewAngles side;
  };
  for (const Case& standard :
       {Case{StandardView::Front, {0, 0}}, Case{StandardView::Right, {90, 0}},
        Case{StandardView::Back, {180, 0}}, Case{StandardView::Top, {0, 89}},
        Case{StandardView::Bottom, {0, -89}}}) {
    ViewCamera camera = ViewCamera::OfScene(kBox);
    camera.Show(standard.view, kBox);
    const ViewAngles side = camera.Side();
    EXPECT_NEAR(std::remainder(side.azimuth - standard.side.azimuth, 360.0), 0, 1e-9);
    EXPECT_NEAR(side.elevation, standard.side.elevation, 1e-9);
  }
  // A camera as the scene writes it comes back as it was.
  const SceneCamera written{{1, 2, 3}, {4, 5, 6}, {0, 0, 1}, 40};
  const ViewCamera back = ViewCamera::FromScene(written);
  EXPECT_EQ(back.location(), written.location);
  EXPECT_EQ(back.lookAt(), written.lookAt);
  EXPECT_EQ(back.sky(), written.sky);
  EXPECT_EQ(back.angle(), 40);
  EXPECT_TRUE(back.rightHanded());
}

TEST(ViewCamera, OrbitKeepsDistanceAndUprightAndStopsAtThePoles) {
  ViewCamera camera;
  camera.SetRightHanded(true);
  camera.Place({0, 0, 10}, {1, 2, 3});
  // Taken before the orbit, which turns the picture's right along with the camera.
  const Vector3 right = camera.PictureRight();
  camera.Orbit(0.3, 0);
  const auto distance = [&] {
    const Vector3 o = {camera.location()[0] - 1, camera.location()[1] - 2,
                       camera.location()[2] - 3};
    return std::sqrt(o[0] * o[0] + o[1] * o[1] + o[2] * o[2]);
  };
  // The first offset from look_at is (-1, -2, 7), so the distance to keep is the root of 54, about
  // 7.35.
  const double before = std::sqrt(1.0 + 4.0 + 49.0);
  EXPECT_NEAR(distance(), before, kTolerance);
  // Towards the picture's right as it was, on the same height: the turn is about y.
  EXPECT_GT(camera.location()[0] * right[0] + (camera.location()[2] - 10) * right[2], 0);
  EXPECT_NEAR(camera.location()[1], 0, kTolerance);
  EXPECT_EQ(camera.sky(), (Vector3{0, 1, 0}));

  // Far up stops straight above look_at, the picture still upright and finite.
  camera.Orbit(0, 10);
  // Ten radians is far more than the way to the pole, so only a stop there puts the camera exactly
  // above look_at.
  EXPECT_NEAR(camera.location()[0], 1, kTolerance);
  EXPECT_NEAR(camera.location()[1], 2 + before, kTolerance);
  EXPECT_NEAR(camera.location()[2], 3, kTolerance);
  // Looking straight down, sky y is parallel to the line of sight and gives no picture up by
  // itself. The up vector must then lie level and still have length 1.
  const Vector3 up = camera.PictureUp();
  EXPECT_NEAR(up[1], 0, kTolerance);
  EXPECT_NEAR(std::hypot(up[0], up[2]), 1, kTolerance);
  const PicturePoint seen = Project(camera, {1, 0, 3}, Extents{{0, 0, 0}, {2, 2, 6}});
  EXPECT_NEAR(seen.x, 0, kTolerance);
  EXPECT_TRUE(std::isfinite(seen.depth));

  // Back down, level with look_at: sky y again.
  camera.Orbit(0, -std::numbers::pi / 2);
  // A quarter turn down from the pole is level only if the excess of the previous orbit was
  // dropped; kept, it would leave 10 - 1.57 radians.
  EXPECT_NEAR(camera.location()[1], 2, kTolerance);
  EXPECT_EQ(camera.sky(), (Vector3{0, 1, 0}));
  EXPECT_NEAR(distance(), before, kTolerance);
}

TEST(ViewCamera, PanMovesLookAtAcrossThePictureAndZoomTowardsIt) {
  ViewCamera camera;
  camera.Place({0, 0, -10}, {0, 0, 0});
  camera.Pan(0.1, -0.2);
  // The old look_at is now left of the middle by 0.1 picture heights, and above it.
  const PicturePoint old = Project(camera, {0, 0, 0}, kBox);
  // At distance 10 the picture is 10 high, so the pan moves look_at by 0.1 * 10 = 1 in x and -0.2
  // * 10 = -2 in y.
  EXPECT_NEAR(old.x, -2 * 0.1 / 1.33, kTolerance);
  EXPECT_NEAR(old.y, 2 * 0.2, kTolerance);
  EXPECT_NEAR(camera.lookAt()[0], 1, kTolerance);
  EXPECT_NEAR(camera.lookAt()[1], -2, kTolerance);

  camera.Zoom(4);
  // Zooming by 4 divides the distance to look_at: 10 / 4 = 2.5. The panned x stays.
  EXPECT_NEAR(camera.location()[2], -2.5, kTolerance);
  EXPECT_NEAR(camera.lookAt()[0], 1, kTolerance);
  EXPECT_NEAR(camera.location()[0], 1, kTolerance);
}

// Every corner of the box within kFill of the picture, and one on that margin.
void ExpectFitted(const ViewCamera& camera, const Extents& box) {
  double reach = 0;
  for (std::size_t i = 0; i < 8; ++i) {
    // Each bit of i chooses max or min on one axis: i = 5 gives max x, min y, max z.
    const Vector3 corner = {(i & 1) != 0 ? box.max[0] : box.min[0],
                            (i & 2) != 0 ? box.max[1] : box.min[1],
                            (i & 4) != 0 ? box.max[2] : box.min[2]};
    const PicturePoint p = Project(camera, corner, box);
    reach = std::max({reach, std::fabs(p.x), std::fabs(p.y)});
  }
  // Compared from both sides, so a box shown too small fails as well as one that overflows.
  EXPECT_NEAR(reach, kFill, 1e-9);
}

struct StandardCase {
  StandardView view;
  Vector3 back;          // from the middle towards the camera
  Vector3 pictureRight;  // in a right-handed picture
};

class StandardViews : public ::testing::TestWithParam<StandardCase> {};

TEST_P(StandardViews, LookFromTheirSideFittedAndUnmirrored) {
  ViewCamera camera;
  camera.SetRightHanded(true);
  camera.SetAspect(2.0);
  camera.Show(GetParam().view, kBox);
  const Vector3 center = kBox.Center();
  const Vector3 offset = {camera.location()[0] - center[0], camera.location()[1] - center[1],
                          camera.location()[2] - center[2]};
  // The distance depends on the fit, so only the direction of the offset is compared.
  const double length =
      std::sqrt(offset[0] * offset[0] + offset[1] * offset[1] + offset[2] * offset[2]);
  for (std::size_t axis = 0; axis < 3; ++axis) {
    EXPECT_NEAR(offset[axis] / length, GetParam().back[axis], kTolerance) << axis;
    EXPECT_NEAR(camera.PictureRight()[axis], GetParam().pictureRight[axis], kTolerance) << axis;
  }
  EXPECT_EQ(camera.lookAt(), center);
  ExpectFitted(camera, kBox);
}

// One component of the unit vector along (1, 1, 1), about 0.577: its square is a third, so three
// of them make length 1.
const double kThird = 1 / std::sqrt(3.0);
INSTANTIATE_TEST_SUITE_P(
    Sides, StandardViews,
    ::testing::Values(StandardCase{StandardView::Front, {0, 0, 1}, {1, 0, 0}},
                      StandardCase{StandardView::Back, {0, 0, -1}, {-1, 0, 0}},
                      StandardCase{StandardView::Left, {-1, 0, 0}, {0, 0, 1}},
                      StandardCase{StandardView::Right, {1, 0, 0}, {0, 0, -1}},
                      StandardCase{StandardView::Top, {0, 1, 0}, {1, 0, 0}},
                      StandardCase{StandardView::Bottom, {0, -1, 0}, {1, 0, 0}},
                      StandardCase{StandardView::Iso,
                                   {kThird, kThird, kThird},
                                   {1 / std::sqrt(2.0), 0, -1 / std::sqrt(2.0)}}));

TEST(ViewCamera, FitKeepsTheDirectionAndFramesTheBox) {
  ViewCamera camera;
  camera.Place({300, 500, -200}, {0, 0, 0});
  // Centred on (30, 25, 60), away from look_at, so Fit has to move the camera's target and not
  // just its distance.
  const Extents box{{10, 20, 30}, {50, 30, 90}};
  camera.Fit(box);
  const Vector3 c = box.Center();
  const Vector3 offset = {camera.location()[0] - c[0], camera.location()[1] - c[1],
                          camera.location()[2] - c[2]};
  const double length =
      std::sqrt(offset[0] * offset[0] + offset[1] * offset[1] + offset[2] * offset[2]);
  const double was = std::sqrt(300.0 * 300 + 500 * 500 + 200 * 200);
  EXPECT_NEAR(offset[0] / length, 300 / was, kTolerance);
  EXPECT_NEAR(offset[2] / length, -200 / was, kTolerance);
  ExpectFitted(camera, box);

  const Vector3 before = camera.location();
  // Empty extents give nothing to frame and must leave the camera where it is.
  camera.Fit(Extents{});
  EXPECT_EQ(camera.location(), before);
}

// The orthographic view: where the scene's orthographic camera stands, framing what it
// frames at any depth, and fitted again so from wherever it looks.
TEST(ViewCamera, OrthographicFramesAsTheScenesOrthographicCamera) {
  const ViewAngles side{30, 20};
  const OrthographicFit fit = FitOrthographic(kBox, side);
  ViewCamera camera = ViewCamera::OfScene(kBox, side, true);
  ASSERT_TRUE(camera.orthographic());
  EXPECT_EQ(camera.location(), fit.location);
  EXPECT_EQ(camera.lookAt(), fit.lookAt);
  EXPECT_NEAR(camera.OrthographicHeight(), fit.height, kTolerance * fit.height);
  // Without perspective: a point's place in the picture does not change with its depth.
  camera.SetAspect(kWidthPerHeight);
  const Vector3 back = Unit(Minus(camera.location(), camera.lookAt()));
  const Vector3 corner = kBox.max;
  const Vector3 deeper = {corner[0] - 30 * back[0], corner[1] - 30 * back[1],
                          corner[2] - 30 * back[2]};
  const PicturePoint near = Project(camera, corner, kBox);
  const PicturePoint far = Project(camera, deeper, kBox);
  EXPECT_NEAR(near.x, far.x, kTolerance);
  EXPECT_NEAR(near.y, far.y, kTolerance);
  EXPECT_LT(near.depth, far.depth);
  // The picture is as high as the height: up across it by the height spans it all.
  const Vector3 up = camera.PictureUp();
  const double h = fit.height;
  const PicturePoint top = Project(
      camera,
      {fit.lookAt[0] + up[0] * h / 2, fit.lookAt[1] + up[1] * h / 2, fit.lookAt[2] + up[2] * h / 2},
      kBox);
  EXPECT_NEAR(top.y, 1, kTolerance);

  // Zoomed in and fitted again: the frame of the orthographic fit once more.
  camera.Zoom(3);
  EXPECT_LT(camera.OrthographicHeight(), fit.height);
  camera.Fit(kBox);
  EXPECT_NEAR(camera.OrthographicHeight(), fit.height, 1e-6 * fit.height);
  EXPECT_EQ(camera.lookAt(), kBox.Center());
}

TEST(ViewPlacement, MatrixAndShownExtentsPlaceAsTheScene) {
  TriangleStore store;
  store.meshes.push_back({"SW_Mesh_1", 0, false, {1, 2, 3, -4, 5, 6, 7, -8, 9}});
  store.meshes.push_back({"", 0, true, {100, 0, 0, 100, 1, 0, 100, 0, 1}});
  SceneOptions placement;
  placement.scale = 10.0;
  placement.zUp = true;
  const Extents raw{{-4, -8, 3}, {7, 5, 9}};
  const Extents placed = PlacedExtents(raw, placement);
  // The loose facet is not placed by the assembly's transformation.
  Extents expected = placed;
  expected.Merge(Extents{{100, 0, 0}, {100, 1, 1}});
  EXPECT_EQ(ShownExtents(store, placement), expected);

  const Matrix4 m = PlacementMatrix(placement);
  const Vector4 corner = Apply(m, {raw.max[0], raw.min[1], raw.max[2], 1});
  EXPECT_EQ(corner, (Vector4{70, 90, 80, 1}));
  EXPECT_EQ(Apply(PlacementMatrix({}), {1, 2, 3, 1}), (Vector4{1, 2, 3, 1}));

  // Exploded: each mesh moved as the scene of its record moves it, loose facets staying.
  store.meshes.push_back({"SW_Mesh_2", 1, false, {20, 0, 0, 22, 0, 0, 20, 4, 2}});
  SceneRecord record;
  record.meshes.resize(2);
  record.meshes[0].extents = raw;
  record.meshes[1].extents = Extents{{20, 0, 0}, {22, 4, 2}};
  const std::vector<Vector3> moves = ExplosionOffsets(record, 2);
  ASSERT_EQ(moves.size(), 2u);
  const std::vector<Vector3> stored = ExplosionOffsets(store, 2);
  ASSERT_EQ(stored.size(), 3u);
  EXPECT_EQ(stored[0], moves[0]);
  EXPECT_EQ(stored[1], (Vector3{0, 0, 0}));
  EXPECT_EQ(stored[2], moves[1]);
  placement.technical.explosion = 2;
  Extents exploded = PlacedExtents(ExplodedExtents(record, moves), placement);
  exploded.Merge(Extents{{100, 0, 0}, {100, 1, 1}});
  EXPECT_EQ(ShownExtents(store, placement), exploded);
  // One mesh alone does not move.
  store.meshes.pop_back();
  EXPECT_TRUE(ExplosionOffsets(store, 2).empty());
}

}  // namespace
}  // namespace tesslar
