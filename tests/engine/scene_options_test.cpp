// The scene with a fitted camera, a scale and a turn from Z-up: what changes against the
// fixed scene, and that writing a run's record again gives the same file.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine_test_support.h"
#include "tesslar/conversion_run.h"
#include "write/camera_fit.h"

namespace tesslar {
namespace {

using testing::Crlf;
using testing::ReadFile;
using testing::WriteFile;

const std::string kBox =
    "solid box\r\nouter loop\r\nvertex 10 -2 4\r\nvertex 30 6 4\r\nvertex 10 6 -8\r\n"
    "endloop\r\nendsolid\r\n";

class SceneOptionsRun : public ::testing::Test, protected testing::RunFixture {
 protected:
  RunOutcome Execute(const SceneOptions& scene, const std::vector<std::string>& names,
                     const std::string& scenePath) {
    RunSettings options;
    options.scene = scene;
    observer.scenePath = scenePath;
    return RunFixture::Execute(names, options);
  }
};

// The lines of text, without their line ends.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find("\r\n", at);
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

TEST_F(SceneOptionsRun, FittedCameraChangesOnlyCameraAndLightAndDeclaresTheExtents) {
  WriteFile(dir / "box.stl", kBox);
  Execute({}, {"box.stl"}, dir / "fixed.pov");
  SceneOptions fit;
  fit.fitCamera = true;
  Execute(fit, {"box.stl"}, dir / "fitted.pov");

  std::vector<std::string> fixed = Lines(ReadFile(dir / "fixed.pov"));
  const std::vector<std::string> fitted = Lines(ReadFile(dir / "fitted.pov"));
  ASSERT_EQ(fitted.size(), fixed.size() + 5);
  EXPECT_EQ(std::vector<std::string>(fitted.begin() + 8, fitted.begin() + 13),
            (std::vector<std::string>{
                "// the assembly's extents as placed below, to frame it by hand",
                "#declare Tesslar_Min = <10, -2, -8>;", "#declare Tesslar_Max = <30, 6, 4>;",
                "#declare Tesslar_Center = <20, 2, -2>;", ""}));
  EXPECT_EQ(fitted[19], "  look_at   <20, 2, -2>");
  EXPECT_EQ(fitted[15].rfind("  location  <20, ", 0), 0u) << fitted[15];
  EXPECT_EQ(fitted[27].rfind("  translate <", 0), 0u) << fitted[27];
  // Apart from those lines and the path, the fitted scene is the fixed one.
  std::vector<std::string> rest = fitted;
  rest.erase(rest.begin() + 8, rest.begin() + 13);
  for (const std::size_t line :
       {std::size_t{2}, std::size_t{10}, std::size_t{14}, std::size_t{22}}) {
    EXPECT_NE(rest[line], fixed[line]) << line;
    rest[line] = fixed[line] = "";
  }
  EXPECT_EQ(rest, fixed);
}

TEST_F(SceneOptionsRun, FittedCameraWithoutAnyVertexKeepsTheFixedScene) {
  WriteFile(dir / "empty.stl", "solid nothing\r\nendsolid\r\n");
  Execute({}, {"empty.stl"}, dir / "fixed.pov");
  SceneOptions fit;
  fit.fitCamera = true;
  Execute(fit, {"empty.stl"}, dir / "fixed.pov.fitted.pov");
  std::string fitted = ReadFile(dir / "fixed.pov.fitted.pov");
  // Only the "// File: " line differs.
  const std::string fixed = ReadFile(dir / "fixed.pov");
  EXPECT_EQ(fitted.replace(fitted.find(".fitted.pov"), 11, ""), fixed);
}

TEST_F(SceneOptionsRun, ScaleAndZUpStandBeforeTheTranslate) {
  WriteFile(dir / "box.stl", kBox);
  SceneOptions options;
  options.scale = 1000.0;
  options.zUp = true;
  Execute(options, {"box.stl"}, dir / "placed.pov");
  const std::string scene = ReadFile(dir / "placed.pov");
  EXPECT_NE(scene.find(Crlf("  // sample transaltion of assembly \n"
                            "  scale 1000\n  rotate -90*x\n  translate <0, 0, 0>\n"
                            "} // close object\n\n")),
            std::string::npos);
  EXPECT_NE(scene.find("  location  <0.0 , 200.0 ,-500.0>"), std::string::npos);

  options.fitCamera = true;
  Execute(options, {"box.stl"}, dir / "placed.pov");
  // Scaled, then turned: <x, y, z> is at <x, z, -y> times 1000.
  EXPECT_NE(ReadFile(dir / "placed.pov").find("#declare Tesslar_Min = <10000, -8000, -6000>;"),
            std::string::npos);
}

TEST_F(SceneOptionsRun, WritingTheRecordAgainGivesTheFittedRunsFile) {
  WriteFile(dir / "box.stl", kBox);
  const std::string facet =
      "outer loop\r\nvertex -1 -1 -1\r\nvertex 0 0 0\r\nvertex 0 1 0\r\nendloop\r\n";
  WriteFile(dir / "two.stl", "solid a\r\n" + facet + "endsolid\r\nsolid b\r\n" + facet);
  SceneOptions options;
  options.fitCamera = true;
  options.zUp = true;
  const RunOutcome fitted = Execute(options, {"box.stl", "two.stl"}, dir / "fitted.pov");

  const RunOutcome plain = Execute({}, {"box.stl", "two.stl"}, dir / "again.pov");
  RunSettings collect;
  collect.collectExtents = true;
  const RunOutcome collected = RunFixture::Execute({"box.stl", "two.stl"}, collect);
  ASSERT_EQ(collected.scene.meshes.size(), 3u);
  WriteSceneFile(dir / "again.pov", collected.scene, options, test.environment);

  std::string again = ReadFile(dir / "again.pov");
  const std::string first = ReadFile(dir / "fitted.pov");
  again.replace(again.find("again.pov"), 9, "fitted.pov");
  EXPECT_EQ(again, first);
  EXPECT_TRUE(plain.scene.meshes.empty());  // recorded only when asked
}

// ---- the fitted view ---------------------------------------------------------------

// Where a point lands in POV-Ray's default picture seen from fit: x and y as shares of
// the half width and half height from the centre (1 at the edge).
std::array<double, 2> InPicture(const CameraFit& fit, const Vector3& point) {
  auto minus = [](Vector3 a, Vector3 b) { return Vector3{a[0] - b[0], a[1] - b[1], a[2] - b[2]}; };
  auto dot = [](Vector3 a, Vector3 b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; };
  const Vector3 f = minus(fit.lookAt, fit.location);
  const double length = std::sqrt(dot(f, f));
  const Vector3 forward = {f[0] / length, f[1] / length, f[2] / length};
  // The sky is y: right is level, up is the rest.
  const double level = std::hypot(forward[0], forward[2]);
  const Vector3 right = {forward[2] / level, 0.0, -forward[0] / level};
  const Vector3 up = {forward[1] * right[2] - forward[2] * right[1],
                      forward[2] * right[0] - forward[0] * right[2],
                      forward[0] * right[1] - forward[1] * right[0]};
  const Vector3 q = minus(point, fit.location);
  const double depth = dot(q, forward);
  return {dot(q, right) / depth / kHalfWidthPerDistance,
          dot(q, up) / depth / kHalfHeightPerDistance};
}

class FittedView : public ::testing::TestWithParam<Extents> {};

TEST_P(FittedView, EveryCornerInsideTheMarginAndOneOnIt) {
  const Extents box = GetParam();
  const CameraFit fit = FitCamera(box);
  double reach = 0.0;
  for (int corner = 0; corner < 8; ++corner) {
    const Vector3 point = {(corner & 1) ? box.max[0] : box.min[0],
                           (corner & 2) ? box.max[1] : box.min[1],
                           (corner & 4) ? box.max[2] : box.min[2]};
    const auto [x, y] = InPicture(fit, point);
    EXPECT_LE(std::fabs(x), kFill + 1e-9) << corner;
    EXPECT_LE(std::fabs(y), kFill + 1e-9) << corner;
    reach = std::max({reach, std::fabs(x), std::fabs(y)});
  }
  EXPECT_NEAR(reach, kFill, 1e-9);
  // The camera looks from the fixed camera's side: above and in front.
  EXPECT_GT(fit.location[1], fit.lookAt[1]);
  EXPECT_LT(fit.location[2], fit.lookAt[2]);
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, FittedView,
    ::testing::Values(Extents{{-177, 0, -170}, {177, 3, 170}},            // a flat tray
                      Extents{{0, 0, 0}, {0.04, 0.02, 0.01}},             // metres
                      Extents{{-1, -1, -100}, {1, 1, 100}},               // a rod along the view
                      Extents{{5000, 5000, 5000}, {5001, 5020, 5001}}));  // tall, far out

TEST(FittedView, SinglePointIsLookedAtFromADistance) {
  const CameraFit fit = FitCamera(Extents{{1, 2, 3}, {1, 2, 3}});
  EXPECT_EQ(fit.lookAt, (Vector3{1, 2, 3}));
  EXPECT_GT(std::fabs(fit.location[2] - 3), 0.5);
}

}  // namespace
}  // namespace tesslar
