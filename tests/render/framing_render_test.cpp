// Scenes with a fitted camera, a scale and a turn from Z-up, written by tesslar-convert
// and rendered by POV-Ray: the part's red must be whole in the picture and fill it.

#include <gtest/gtest.h>

#include <algorithm>

#include "render_test_support.h"

namespace {

using tesslar::render_testing::Convert;
using tesslar::render_testing::HavePovRay;
using tesslar::render_testing::Picture;
using tesslar::render_testing::PovRayWarnings;
using tesslar::render_testing::Render;
using tesslar::testing::BoxStl;
using tesslar::testing::ReadFile;
using tesslar::testing::TempDir;
using tesslar::testing::WriteFile;

struct RedArea {
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
  int columnRuns = 0;  // runs of columns that hold red: one per part seen apart
  int pixels = 0;
};

RedArea FindRed(const Picture& picture) {
  RedArea area;
  bool inRun = false;
  for (int x = 0; x < picture.width; ++x) {
    bool any = false;
    for (int y = 0; y < picture.height; ++y) {
      if (!picture.Red(x, y)) continue;
      any = true;
      ++area.pixels;
      area.left = std::min(area.left, x);
      area.right = std::max(area.right, x);
      area.top = std::min(area.top, y);
      area.bottom = std::max(area.bottom, y);
    }
    if (any && !inRun) ++area.columnRuns;
    inRun = any;
  }
  return area;
}

// Whole in the picture, touching no edge, and at least 35 % of its width or height.
void ExpectFramed(const Picture& picture, const RedArea& red) {
  ASSERT_GE(red.right, 0) << "no red pixel";
  EXPECT_GT(red.left, 0);
  EXPECT_GT(red.top, 0);
  EXPECT_LT(red.right, picture.width - 1);
  EXPECT_LT(red.bottom, picture.height - 1);
  const double width = (red.right - red.left + 1) / static_cast<double>(picture.width);
  const double height = (red.bottom - red.top + 1) / static_cast<double>(picture.height);
  EXPECT_GE(std::max(width, height), 0.35) << width << " x " << height;
}

// The largest change from row to row in the picture's first and last column, which
// show only sky in the tests that ask.
int LargestSkyStep(const Picture& picture) {
  int largest = 0;
  for (const int x : {0, picture.width - 1}) {
    for (int y = 1; y < picture.height; ++y) {
      for (int channel = 0; channel < 3; ++channel) {
        const auto at = [&](int row) {
          return picture.rgb[static_cast<std::size_t>(3 * (row * picture.width + x) + channel)];
        };
        largest = std::max(largest, std::abs(at(y) - at(y - 1)));
      }
    }
  }
  return largest;
}

class FramingRender : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HavePovRay()) GTEST_SKIP() << "povray is not installed";
  }
  TempDir dir;
};

TEST_F(FramingRender, MillimetrePartOffTheOriginFillsThePicture) {
  // A flat tray of 355 mm drawn in the positive quadrant, as exports often are.
  WriteFile(dir / "tray.stl", BoxStl({0, 0, -355.6}, {355.6, 3.175, 0}));
  ASSERT_EQ(Convert(dir, "--fit-camera -o scene.pov tray.stl"), 0) << ReadFile(dir / "convert.log");
  const Picture picture = Render(dir);
  ExpectFramed(picture, FindRed(picture));
  // Not even about a union of the one part.
  EXPECT_EQ(PovRayWarnings(ReadFile(dir / "povray.log")), "");
}

TEST_F(FramingRender, PartInMetresDrawnZUpIsScaledTurnedAndFramed) {
  // 1 x 1 x 4 cm, tall along z: upright once turned.
  WriteFile(dir / "pin.stl", BoxStl({0.1, 0.2, 0}, {0.11, 0.21, 0.04}));
  ASSERT_EQ(Convert(dir, "--fit-camera --scale 1000 --z-up -o scene.pov pin.stl"), 0)
      << ReadFile(dir / "convert.log");
  EXPECT_NE(ReadFile(dir / "scene.pov").find("  scale 1000\r\n  rotate -90*x\r\n"),
            std::string::npos);
  const Picture picture = Render(dir);
  const RedArea red = FindRed(picture);
  ExpectFramed(picture, red);
  EXPECT_GT(red.bottom - red.top, 2 * (red.right - red.left)) << "not upright";
}

TEST_F(FramingRender, TwoFileAssemblyShowsBothParts) {
  WriteFile(dir / "left.stl", BoxStl({-20, 0, 0}, {0, 20, 20}));
  WriteFile(dir / "right.stl", BoxStl({980, 0, 0}, {1000, 20, 20}));
  ASSERT_EQ(Convert(dir, "--fit-camera -o scene.pov left.stl right.stl"), 0)
      << ReadFile(dir / "convert.log");
  const Picture picture = Render(dir);
  const RedArea red = FindRed(picture);
  ExpectFramed(picture, red);
  EXPECT_EQ(red.columnRuns, 2);
}

// A plate in each axis plane, without thickness: seen from front, right and above, none
// shows its edge only, and each covers a fair share of the picture.
TEST_F(FramingRender, PlateInEveryAxisPlaneShowsItsFace) {
  for (std::size_t flat = 0; flat < 3; ++flat) {
    std::array<double, 3> lo = {10, 20, 30}, hi = {110, 120, 130};
    hi[flat] = lo[flat];
    WriteFile(dir / "plate.stl", BoxStl(lo, hi));
    ASSERT_EQ(Convert(dir, "--fit-camera -o scene.pov plate.stl"), 0)
        << ReadFile(dir / "convert.log");
    const Picture picture = Render(dir);
    const RedArea red = FindRed(picture);
    ExpectFramed(picture, red);
    EXPECT_GE(red.pixels, picture.width * picture.height / 5) << "flat on axis " << flat;
  }
}

// Seen level, the fixed scene's sky wraps from white to blue in a hard band just below
// the horizon; the fitted scene's sky has no seam, wherever a camera looks.
TEST_F(FramingRender, FittedSkyHasNoSeamAtTheHorizon) {
  WriteFile(dir / "behind.stl", BoxStl({0, 0, -20}, {10, 10, -10}));
  for (const bool fitted : {false, true}) {
    ASSERT_EQ(Convert(dir, std::string(fitted ? "--fit-camera " : "") + "-o scene.pov behind.stl"),
              0);
    std::string scene = ReadFile(dir / "scene.pov");
    const std::size_t camera = scene.find("camera {");
    ASSERT_NE(camera, std::string::npos);
    scene.replace(camera, scene.find('}', camera) + 1 - camera,
                  "camera { location <0, 0, 0> look_at <0, 0, 1> }");
    WriteFile(dir / "scene.pov", scene);
    const int step = LargestSkyStep(Render(dir));
    if (fitted) {
      EXPECT_LE(step, 8);
    } else {
      EXPECT_GT(step, 60);
    }
  }
}

// The fixed camera shows the same tray cut off: what the fitted one is for.
TEST_F(FramingRender, FixedCameraCutsTheTrayOff) {
  WriteFile(dir / "tray.stl", BoxStl({0, 0, -355.6}, {355.6, 3.175, 0}));
  ASSERT_EQ(Convert(dir, "-o scene.pov tray.stl"), 0);
  const Picture picture = Render(dir);
  const RedArea red = FindRed(picture);
  EXPECT_TRUE(red.right == picture.width - 1 || red.bottom == picture.height - 1);
}

}  // namespace
