// The scene with a fitted camera, a scale and a turn from Z-up: what changes against the
// fixed scene, and that writing a run's record again gives the same file.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "base/vector_math.h"
#include "engine_test_support.h"
#include "tesslar/conversion_run.h"
#include "tesslar/preview.h"
#include "write/camera_fit.h"
#include "write/pov_text.h"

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

// The first line that begins with start.
std::string LineStarting(const std::vector<std::string>& lines, const std::string& start) {
  const auto at = std::find_if(lines.begin(), lines.end(),
                               [&](const std::string& line) { return line.rfind(start, 0) == 0; });
  EXPECT_NE(at, lines.end()) << start;
  return at == lines.end() ? std::string() : *at;
}

TEST_F(SceneOptionsRun, FittedSceneIsTheFixedOneWithAHeadOfItsOwn) {
  WriteFile(dir / "box.stl", kBox);
  Execute({}, {"box.stl"}, dir / "fixed.pov");
  SceneOptions fit;
  fit.fitCamera = true;
  Execute(fit, {"box.stl"}, dir / "fitted.pov");
  const std::vector<std::string> fixed = Lines(ReadFile(dir / "fixed.pov"));
  const std::vector<std::string> fitted = Lines(ReadFile(dir / "fitted.pov"));
  const std::string location = LineStarting(fitted, "  location  ");
  const std::string lookAt = LineStarting(fitted, "  look_at   ");
  const std::string light = LineStarting(fitted, "  translate <");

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
  // The sky, which a transparent picture leaves out, runs once from white below to blue
  // above, without the band at the horizon.
  ASSERT_EQ(expected[26], "sky_sphere {");
  expected.insert(expected.begin() + 32, "#end");
  expected.insert(expected.begin() + 26,
                  {"// the sky, left out for a transparent background when the command line",
                   "// declares Tesslar_Transparent=1 beside +UA",
                   "#ifndef (Tesslar_Transparent) #declare Tesslar_Transparent = 0; #end",
                   "#if (!Tesslar_Transparent)"});
  ASSERT_EQ(expected[33], "    color_map { [0.0 color blue 0.6] [1.0 color rgb 1] }");
  expected[33] = "    color_map { [0.0 color rgb 1] [1.0 color blue 0.6] }";
  expected.insert(expected.begin() + 34, "    scale 2.2 translate -1.1*y");
  ASSERT_EQ(expected[22].rfind("  translate <-2000, ", 0), 0u) << expected[22];
  expected[22] = light;
  expected[14] = lookAt;
  expected.insert(expected.begin() + 15, "  angle     40");
  // The commented right vector becomes one that shows the part unmirrored.
  expected.erase(expected.begin() + 11, expected.begin() + 14);
  expected.insert(expected.begin() + 11,
                  {"  // STL is right-handed: this right vector shows the part as drawn, not "
                   "mirrored",
                   "  right     -x*image_width/image_height"});
  expected[10] = location;
  expected.insert(expected.begin() + 8,
                  {"// the assembly's extents as placed below, to frame it by hand",
                   "#declare Tesslar_Min = <10, -2, -8>;", "#declare Tesslar_Max = <30, 6, 4>;",
                   "#declare Tesslar_Center = <20, 2, -2>;", ""});
  expected.insert(expected.begin() + 4,
                  {"", "#version 3.7;", "global_settings { assumed_gamma 1.0 }"});
  expected[2] = fitted[2];  // the path
  EXPECT_EQ(fitted, expected);

  // Camera and light as fitted, written as close as the head writes its numbers.
  const Extents box{{10, -2, -8}, {30, 6, 4}};
  const CameraFit camera = FitCamera(box);
  const Vector3 written[] = {VectorOfLine(location, "location"), VectorOfLine(lookAt, "look_at"),
                             VectorOfLine(light, "translate")};
  const Vector3 fitted3[] = {camera.location, camera.lookAt, camera.light};
  for (std::size_t i = 0; i < 3; ++i) {
    for (std::size_t axis = 0; axis < 3; ++axis) {
      EXPECT_NEAR(written[i][axis], fitted3[i][axis], HeadResolution(box)) << i << " " << axis;
    }
  }
}

TEST_F(SceneOptionsRun, FittedOrGivenCameraWithoutAnyVertexKeepsTheFixedScene) {
  WriteFile(dir / "empty.stl", "solid nothing\r\nendsolid\r\n");
  Execute({}, {"empty.stl"}, dir / "fixed.pov");
  SceneOptions fit;
  fit.fitCamera = true;
  SceneOptions given;
  given.camera = SceneCamera{{1, 2, 3}, {0, 0, 0}, {0, 0, 1}, 30};
  for (const SceneOptions& options : {fit, given}) {
    Execute(options, {"empty.stl"}, dir / "fixed.pov.fitted.pov");
    std::string fitted = ReadFile(dir / "fixed.pov.fitted.pov");
    // Only the "// File: " line differs.
    const std::string fixed = ReadFile(dir / "fixed.pov");
    EXPECT_EQ(fitted.replace(fitted.find(".fitted.pov"), 11, ""), fixed);
  }
}

// A camera given stands in the fitted scene's place, as given, the light beside it;
// every other line stays as the fitted scene has it.
TEST_F(SceneOptionsRun, GivenCameraStandsInTheHeadAsGivenWithItsLightBesideIt) {
  WriteFile(dir / "box.stl", kBox);
  SceneOptions fit;
  fit.fitCamera = true;
  Execute(fit, {"box.stl"}, dir / "scene.pov");
  const std::string fittedScene = ReadFile(dir / "scene.pov");
  const Extents box{{10, -2, -8}, {30, 6, 4}};
  const double within = HeadResolution(box);
  const CameraFit own = FitCamera(box);
  const auto withoutCamera = [](const std::string& text) {
    std::vector<std::string> lines = Lines(text);
    std::erase_if(lines, [](const std::string& line) {
      for (const char* start :
           {"  location  ", "  sky       ", "  look_at   ", "  angle     ", "  translate <"}) {
        if (line.rfind(start, 0) == 0) return true;
      }
      return false;
    });
    return lines;
  };

  struct Case {
    const char* name;
    SceneCamera camera;
  };
  const Case cases[] = {
      {"the fitted camera", {own.location, own.lookAt, {0, 1, 0}, own.angle}},
      {"orbited and nearer", {{61.25, 17.5, 40.125}, {20.5, 2.25, -1.75}, {0, 1, 0}, 23.5}},
      {"from above, the front at the foot", {{20, 90, -2}, {20, 2, -2}, {0, 0, -1}, 40}},
      {"tilted, with POV-Ray's angle", {{-40, 30, 70}, {20, 2, -2}, {0.1, 0.9, -0.2}, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneOptions options;
    options.camera = c.camera;
    Execute(options, {"box.stl"}, dir / "scene.pov");
    const std::string scene = ReadFile(dir / "scene.pov");
    EXPECT_EQ(withoutCamera(scene), withoutCamera(fittedScene));

    const std::optional<testing::HeadCamera> read = testing::ReadHeadCamera(scene);
    ASSERT_TRUE(read.has_value());
    const SceneCamera& written = read->camera;
    const Vector3 light = LightOfCamera(c.camera.location, c.camera.lookAt, c.camera.sky);
    for (std::size_t axis = 0; axis < 3; ++axis) {
      EXPECT_NEAR(written.location[axis], c.camera.location[axis], within) << axis;
      EXPECT_NEAR(written.lookAt[axis], c.camera.lookAt[axis], within) << axis;
      EXPECT_EQ(written.sky[axis], c.camera.sky[axis]) << axis;
      EXPECT_NEAR(read->light[axis], light[axis], within) << axis;
    }
    EXPECT_EQ(written.angle, c.camera.angle);
    // y goes unwritten, as in every head; another stands before look_at, which needs it.
    const std::vector<std::string> lines = Lines(scene);
    const auto lookAt = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
      return line.rfind("  look_at   ", 0) == 0;
    });
    ASSERT_NE(lookAt, lines.end());
    EXPECT_EQ(read->skyWritten, c.camera.sky[0] != 0 || c.camera.sky[2] != 0);
    EXPECT_EQ(read->skyWritten, (lookAt - 1)->rfind("  sky       <", 0) == 0);
  }
}

#ifndef _WIN32
TEST_F(SceneOptionsRun, PreviewRendersTheCameraGiven) {
  WriteFile(dir / "box.stl", kBox);
  RunSettings collect;
  collect.collectExtents = true;
  const RunOutcome run = RunFixture::Execute({"box.stl"}, collect);
  SceneOptions options;
  options.camera = SceneCamera{{61.25, 17.5, 40.125}, {20.5, 2.25, -1.75}, {0, 0, 1}, 23.5};
  const PreviewScene preview(run.scene, options, 64, 48, test.environment);
  const std::optional<testing::HeadCamera> read =
      testing::ReadHeadCamera(ReadFile(preview.ScenePath()));
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->camera.location, options.camera->location);
  EXPECT_EQ(read->camera.lookAt, options.camera->lookAt);
  EXPECT_EQ(read->camera.sky, options.camera->sky);
  EXPECT_EQ(read->camera.angle, options.camera->angle);
}
#endif

TEST_F(SceneOptionsRun, FittedCameraOfAnAssemblyScaledBeyondTheDoublesKeepsTheFixedCamera) {
  WriteFile(dir / "far.stl",
            "solid far\r\nouter loop\r\nvertex 1e300 0 0\r\nvertex 0 1 0\r\nvertex 0 0 1\r\n"
            "endloop\r\nendsolid\r\n");
  SceneOptions options;
  options.fitCamera = true;
  options.scale = 1e10;
  Execute(options, {"far.stl"}, dir / "scene.pov");
  const std::string scene = ReadFile(dir / "scene.pov");
  EXPECT_NE(scene.find("  location  <0.0 , 200.0 ,-500.0>"), std::string::npos);
  EXPECT_EQ(scene.find("Tesslar_Min"), std::string::npos);
  EXPECT_NE(scene.find("  scale 1e+10\r\n"), std::string::npos);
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

// A view asked for: the camera stands on that side of the part, in the file's own
// coordinates once a turn from Z-up is undone.
struct ViewCase {
  const char* name;
  ViewAngles view;
  bool zUp;
  Vector3 towardsCamera;  // from the part, in the STL file's coordinates
  friend void PrintTo(const ViewCase& c, std::ostream* os) { *os << c.name; }
};

class ViewedRun : public SceneOptionsRun, public ::testing::WithParamInterface<ViewCase> {};

TEST_P(ViewedRun, CameraStandsOnTheAskedSideLookingAtThePart) {
  const ViewCase& c = GetParam();
  WriteFile(dir / "box.stl", kBox);
  SceneOptions options;
  options.fitCamera = true;
  options.zUp = c.zUp;
  options.view = c.view;
  Execute(options, {"box.stl"}, dir / "scene.pov");
  const std::vector<std::string> lines = Lines(ReadFile(dir / "scene.pov"));
  const Vector3 location = VectorOfLine(LineStarting(lines, "  location  "), "location");
  const Vector3 lookAt = VectorOfLine(LineStarting(lines, "  look_at   "), "look_at");

  // The placed box: kBox turned by rotate -90*x, <x, y, z> to <x, z, -y>, with Z-up.
  const Extents box = c.zUp ? Extents{{10, -8, -6}, {30, 4, 2}} : Extents{{10, -2, -8}, {30, 6, 4}};
  for (std::size_t axis = 0; axis < 3; ++axis) {
    EXPECT_GE(lookAt[axis], box.min[axis]) << axis;
    EXPECT_LE(lookAt[axis], box.max[axis]) << axis;
  }
  const Vector3 placed =
      Unit({location[0] - lookAt[0], location[1] - lookAt[1], location[2] - lookAt[2]});
  // Undone: the file's <x, y, z> is the placed <x, -z, y>.
  const Vector3 back = c.zUp ? Vector3{placed[0], -placed[2], placed[1]} : placed;
  for (std::size_t axis = 0; axis < 3; ++axis) {
    EXPECT_NEAR(back[axis], c.towardsCamera[axis], 1e-6) << axis;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Sides, ViewedRun,
    ::testing::Values(ViewCase{"Front", {0, 0}, false, {0, 0, 1}},
                      ViewCase{"Right", {90, 0}, false, {1, 0, 0}},
                      ViewCase{"Left", {-90, 0}, false, {-1, 0, 0}},
                      ViewCase{"Back", {180, 0}, false, {0, 0, -1}},
                      ViewCase{"FrontAbove", {0, 60}, false, {0, 0.8660254, 0.5}},
                      ViewCase{"RightBelow", {90, -30}, false, {0.8660254, -0.5, 0}},
                      // Drawn with Z up, the front is the file's -y side and above is its +z.
                      ViewCase{"FrontOfZUp", {0, 0}, true, {0, -1, 0}},
                      ViewCase{"FrontAboveOfZUp", {0, 60}, true, {0, -0.5, 0.8660254}},
                      ViewCase{"RightOfZUp", {90, 0}, true, {1, 0, 0}}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(SceneOptionsRun, ViewsAWholeTurnApartWriteTheSameSceneAndNoneIsTheThreeQuarterView) {
  WriteFile(dir / "box.stl", kBox);
  const auto scene = [&](std::optional<ViewAngles> view) {
    SceneOptions options;
    options.fitCamera = true;
    options.view = view;
    Execute(options, {"box.stl"}, dir / "scene.pov");
    return ReadFile(dir / "scene.pov");
  };
  const std::string right = scene(ViewAngles{90, 20});
  EXPECT_EQ(scene(ViewAngles{450, 20}), right);
  EXPECT_EQ(scene(ViewAngles{-270, 20}), right);
  EXPECT_EQ(scene(ViewAngles{90 + 360 * 1e6, 20}), right);
  EXPECT_NE(scene(ViewAngles{91, 20}), right);
  EXPECT_EQ(scene(std::nullopt), scene(kThreeQuarterView));
}

// ---- the fitted view ---------------------------------------------------------------

struct FitCase {
  const char* name;
  Extents box;
  bool framed = true;  // the camera can stand outside the box
  bool tight = true;   // the box reaches the margin: it has a size POV-Ray can show
  bool fromFrontRightAbove = true;
  // How far a corner may stray beyond the margin: the doubles near a million place a
  // camera a thousandth away from a micron part only to a ten-thousandth of its view.
  long double slack = 1e-9L;
  friend void PrintTo(const FitCase& c, std::ostream* os) { *os << c.name; }
};

using Point = std::array<long double, 3>;

Point Difference(const Vector3& a, const Vector3& b) {
  return {static_cast<long double>(a[0]) - b[0], static_cast<long double>(a[1]) - b[1],
          static_cast<long double>(a[2]) - b[2]};
}
long double Dot(const Point& a, const Point& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
Point Cross(const Point& a, const Point& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
Point Unit(const Point& a) {
  const long double length = std::sqrt(Dot(a, a));
  return {a[0] / length, a[1] / length, a[2] / length};
}

// Where a corner lands in the picture POV-Ray renders from fit (x and y as shares of
// the half width and half height from the centre, 1 at the edge) and its depth, with
// the camera's axes derived as POV-Ray derives them from look_at and angle.
struct Seen {
  long double x, y, depth;
};
Seen InPicture(const CameraFit& fit, const Vector3& corner) {
  const Point forward = Unit(Difference(fit.lookAt, fit.location));
  const Point right = Unit(Cross({0, 1, 0}, forward));
  const Point up = Cross(forward, right);
  const long double halfWidth =
      std::tan(static_cast<long double>(fit.angle) / 2 * std::numbers::pi_v<long double> / 180);
  const Point q = Difference(corner, fit.location);
  const long double depth = Dot(q, forward);
  return {Dot(q, right) / depth / halfWidth, Dot(q, up) / depth / (halfWidth / 1.33L), depth};
}

class FittedView : public ::testing::TestWithParam<FitCase> {};

TEST_P(FittedView, CornersInsideTheMarginFiniteAndApartAsWritten) {
  const FitCase& c = GetParam();
  const CameraFit fit = FitCamera(c.box);
  for (const Vector3& v : {fit.location, fit.lookAt, fit.light}) {
    for (const double coordinate : v) ASSERT_TRUE(std::isfinite(coordinate));
  }
  EXPECT_GT(fit.angle, 0.0);
  EXPECT_LE(fit.angle, kViewAngle);
  // POV-Ray reads the numbers as written: they must keep the camera off its target.
  const auto written = [&](const Vector3& v) {
    return PovVector(v[0], v[1], v[2], HeadResolution(c.box));
  };
  EXPECT_NE(written(fit.location), written(fit.lookAt));
  const Point back = Difference(fit.location, fit.lookAt);
  EXPECT_GE(std::sqrt(Dot(back, back)), 1e-3L * (1 - 1e-9L));
  if (c.fromFrontRightAbove) {
    for (const long double towards : back) EXPECT_GT(towards, 0);
    EXPECT_GT(fit.light[1] - fit.lookAt[1], fit.location[1] - fit.lookAt[1]);
  }
  if (!c.framed) return;

  long double left = 0, right = 0, bottom = 0, top = 0;
  for (int corner = 0; corner < 8; ++corner) {
    const Vector3 point = {(corner & 1) ? c.box.max[0] : c.box.min[0],
                           (corner & 2) ? c.box.max[1] : c.box.min[1],
                           (corner & 4) ? c.box.max[2] : c.box.min[2]};
    const Seen seen = InPicture(fit, point);
    EXPECT_GE(seen.depth, 1e-3L * (1 - 1e-6L)) << corner;  // POV-Ray sees nothing closer
    left = std::min(left, seen.x);
    right = std::max(right, seen.x);
    bottom = std::min(bottom, seen.y);
    top = std::max(top, seen.y);
  }
  const long double slack = c.slack;
  EXPECT_LE(std::max({-left, right, -bottom, top}), kFill + slack);
  if (c.tight) {
    // Both edges of the tighter axis touch the margin.
    const bool across = std::fabs(-left - kFill) < slack && std::fabs(right - kFill) < slack;
    const bool upright = std::fabs(-bottom - kFill) < slack && std::fabs(top - kFill) < slack;
    EXPECT_TRUE(across || upright) << left << " " << right << " " << bottom << " " << top;
  }
}

constexpr double kLargest = std::numeric_limits<double>::max();

INSTANTIATE_TEST_SUITE_P(
    Boxes, FittedView,
    ::testing::Values(
        FitCase{"FlatTray", {{-177, 0, -170}, {177, 3, 170}}},
        FitCase{"Metres", {{0, 0, 0}, {0.04, 0.02, 0.01}}},
        FitCase{"RodAlongZ", {{-1, -1, -100}, {1, 1, 100}}},
        FitCase{"TallFarOut", {{5000, 5000, 5000}, {5001, 5020, 5001}}},
        FitCase{"FlatInX", {{0, -50, -50}, {0, 50, 50}}},
        FitCase{"FlatInY", {{-50, 0, -50}, {50, 0, 50}}},
        FitCase{"FlatInZ", {{-50, -50, 0}, {50, 50, 0}}},
        FitCase{"MicronAtTheOrigin", {{0, 0, 0}, {1e-6, 1e-6, 1e-6}}},
        FitCase{"MicronAtAMillion",
                {{1e6, 1e6, 1e6}, {1000000.000001, 1000000.000001, 1000000.000001}},
                true,
                true,
                true,
                1e-4L},
        FitCase{"SmallerThanADenormal", {{0, 0, 0}, {1e-310, 1e-310, 1e-310}}, true, false},
        FitCase{"SinglePoint", {{1, 2, 3}, {1, 2, 3}}, true, false},
        FitCase{
            "PointNearTheLargest", {{1e308, -1e308, 1e308}, {1e308, -1e308, 1e308}}, true, false},
        FitCase{"NearTheLargestNegative",
                {{-1.79e308, -1.79e308, -1.79e308}, {-1e308, -1e308, -1e308}}},
        // The camera would leave the doubles on the near side: it looks from the far one.
        FitCase{"NearTheLargestPositive",
                {{1e308, 1e308, 1e308}, {1.79e308, 1.79e308, 1.79e308}},
                true,
                true,
                false},
        // No double lies outside: the camera stands within the box, its numbers finite.
        FitCase{"AcrossAllDoubles",
                {{-kLargest, -kLargest, -kLargest}, {kLargest, kLargest, kLargest}},
                false}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// The light of a camera given follows the fitted camera's rule: from any side FitCamera
// looks from, it stands where the fitted light does; straight above or below, where it
// stands for a camera just short of there on the side the sky tells.
TEST(CameraLight, StandsBesideAnyCameraAsBesideTheFittedOne) {
  const Extents box{{-3, 0, -1}, {40, 12, 25}};
  for (const ViewAngles view : {kThreeQuarterView, ViewAngles{0, 0}, ViewAngles{-150, -60},
                                ViewAngles{100, 85}, ViewAngles{180, 10}}) {
    SCOPED_TRACE(std::to_string(view.azimuth) + " " + std::to_string(view.elevation));
    const CameraFit fit = FitCamera(box, view);
    const Vector3 light = LightOfCamera(fit.location, fit.lookAt, {0, 1, 0});
    for (std::size_t axis = 0; axis < 3; ++axis) {
      EXPECT_NEAR(light[axis], fit.light[axis], HeadResolution(box)) << axis;
    }
  }
  // Straight above or below, the sky that a camera just short of there has.
  const Vector3 target = {5, 5, 5};
  const double azimuth = 120;
  const double radians = azimuth * std::numbers::pi / 180;
  for (const double sign : {1.0, -1.0}) {
    const Vector3 sky = {-sign * std::sin(radians), 0, -sign * std::cos(radians)};
    const Vector3 straight = LightOfCamera({5, 5 + sign * 100, 5}, target, sky);
    const Vector3 near = ViewDirection({azimuth, sign * 89.99999});
    const Vector3 shortOf =
        LightOfCamera({5 + 100 * near[0], 5 + 100 * near[1], 5 + 100 * near[2]}, target, {0, 1, 0});
    for (std::size_t axis = 0; axis < 3; ++axis) EXPECT_NEAR(straight[axis], shortOf[axis], 1e-3);
  }
  // Near the largest double, every number stays finite.
  const Vector3 far = LightOfCamera({1e308, 1.7e308, 1e308}, {1.7e308, 1e308, -1e308}, {0, 1, 0});
  for (const double coordinate : far) EXPECT_TRUE(std::isfinite(coordinate));
}

TEST(FittedView, ThreeQuarterViewFacesEveryAxisPlaneAndAzimuthZeroIsTheFront) {
  // At least some 30 degrees between the line of sight and each axis plane.
  for (const double towards : ViewDirection(kThreeQuarterView)) EXPECT_GE(towards, 0.5 - 1e-12);
  const CameraFit front = FitCamera(Extents{{-1, -1, -1}, {1, 1, 1}}, ViewAngles{0, 0});
  EXPECT_NEAR(front.location[0] - front.lookAt[0], 0, 1e-12);
  EXPECT_NEAR(front.location[1] - front.lookAt[1], 0, 1e-12);
  EXPECT_GT(front.location[2] - front.lookAt[2], 1);
}

}  // namespace
}  // namespace tesslar
