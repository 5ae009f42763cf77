// The scene with a fitted camera, a scale and a turn from Z-up: what changes against the
// fixed scene, and that writing a run's record again gives the same file.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "base/vector_math.h"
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

// "  keyword <x, y, z>" read back; the keyword must match.
Vector3 VectorOfLine(const std::string& line, const std::string& keyword) {
  Vector3 v{};
  EXPECT_EQ(line.rfind("  " + keyword, 0), 0u) << line;
  EXPECT_EQ(std::sscanf(line.c_str() + line.find('<'), "<%lf, %lf, %lf>", &v[0], &v[1], &v[2]), 3)
      << line;
  return v;
}

TEST_F(SceneOptionsRun, FittedSceneIsTheFixedOneWithAHeadOfItsOwn) {
  WriteFile(dir / "box.stl", kBox);
  Execute({}, {"box.stl"}, dir / "fixed.pov");
  SceneOptions fit;
  fit.fitCamera = true;
  Execute(fit, {"box.stl"}, dir / "fitted.pov");
  const std::vector<std::string> fixed = Lines(ReadFile(dir / "fixed.pov"));
  const std::vector<std::string> fitted = Lines(ReadFile(dir / "fitted.pov"));

  // The fixed scene changed by hand, from its end up, into what the fitted one must be;
  // the numbers of the camera and the light are taken from the fitted scene.
  std::vector<std::string> expected = fixed;
  // One mesh goes without the union, which POV-Ray would warn about.
  for (const std::string unionLine :
       {"  } // close union", "  union { // to take control of assembly"}) {
    const auto at = std::find(expected.begin(), expected.end(), unionLine);
    ASSERT_NE(at, expected.end()) << unionLine;
    expected.erase(at);
  }
  ASSERT_EQ(expected[22].rfind("  translate <-2000, ", 0), 0u) << expected[22];
  expected[22] = fitted[29];
  expected[14] = "  look_at   <20, 2, -2>";
  // The commented right vector becomes one that shows the part unmirrored.
  expected.erase(expected.begin() + 11, expected.begin() + 14);
  expected.insert(expected.begin() + 11,
                  {"  // STL is right-handed: this right vector shows the part as drawn, not "
                   "mirrored",
                   "  right     -x*image_width/image_height"});
  expected[10] = fitted[18];
  expected.insert(expected.begin() + 8,
                  {"// the assembly's extents as placed below, to frame it by hand",
                   "#declare Tesslar_Min = <10, -2, -8>;", "#declare Tesslar_Max = <30, 6, 4>;",
                   "#declare Tesslar_Center = <20, 2, -2>;", ""});
  expected.insert(expected.begin() + 4,
                  {"", "#version 3.7;", "global_settings { assumed_gamma 1.0 }"});
  expected[2] = fitted[2];  // the path
  EXPECT_EQ(fitted, expected);

  // The camera as fitted; the light mirrored across the upright plane of the line of
  // sight, so that it stays on its side of the turned round picture.
  const CameraFit camera = FitCamera(Extents{{10, -2, -8}, {30, 6, 4}});
  const Vector3 location = VectorOfLine(fitted[18], "location");
  for (std::size_t axis = 0; axis < 3; ++axis) {
    EXPECT_NEAR(location[axis], camera.location[axis], 1e-4) << axis;
  }
  const Vector3 light = VectorOfLine(fitted[29], "translate");
  const Vector3 forward = Unit(Minus(camera.lookAt, camera.location));
  const Vector3 right = Unit(Cross({0, 1, 0}, forward));  // as POV-Ray derives it
  const Vector3 up = Cross(forward, right);
  const Vector3 fittedOffset = Minus(camera.light, camera.lookAt);
  const Vector3 writtenOffset = Minus(light, camera.lookAt);
  const double tolerance = 1e-5 * Length(fittedOffset);
  EXPECT_NEAR(Dot(writtenOffset, right), -Dot(fittedOffset, right), tolerance);
  EXPECT_NEAR(Dot(writtenOffset, up), Dot(fittedOffset, up), tolerance);
  EXPECT_NEAR(Dot(writtenOffset, forward), Dot(fittedOffset, forward), tolerance);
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
