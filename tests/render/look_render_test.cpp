// The studio look and the materials, written by tesslar-convert and rendered by
// POV-Ray: every material parses and renders at each quality without a warning, and
// the floor lies under the part, seen from above, and is left out seen from below.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>

#include "render_test_support.h"
#include "tesslar/scene_look.h"

namespace {

using tesslar::kMaterialNames;
using tesslar::render_testing::Convert;
using tesslar::render_testing::HavePovRay;
using tesslar::render_testing::Picture;
using tesslar::render_testing::PovRayWarnings;
using tesslar::render_testing::Render;
using tesslar::testing::BoxStl;
using tesslar::testing::ReadFile;
using tesslar::testing::TempDir;
using tesslar::testing::WriteFile;

class LookRender : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HavePovRay()) GTEST_SKIP() << "povray is not installed";
    // A closed box standing on its lowest face, as glass needs to refract.
    WriteFile(dir / "box.stl", BoxStl({0, 0, 0}, {40, 20, 30}));
  }
  TempDir dir;
};

TEST_F(LookRender, EveryMaterialRendersInTheStudioWithoutWarnings) {
  std::vector<std::string> materials = {""};
  for (const auto& [name, ignored] : kMaterialNames) materials.emplace_back(name);
  for (const std::string& material : materials) {
    SCOPED_TRACE(material);
    const std::string option = material.empty() ? "" : "--material " + material + " ";
    ASSERT_EQ(Convert(dir, "--look studio " + option + "-o scene.pov box.stl"), 0)
        << ReadFile(dir / "convert.log");
    const Picture picture = Render(dir, "scene.pov", 48, 36);
    EXPECT_EQ(picture.width, 48);
    EXPECT_EQ(PovRayWarnings(ReadFile(dir / "povray.log")), "");
  }
  // The qualities the scene reads from the command line: draft and, with radiosity, high.
  for (const char* quality : {"0", "2"}) {
    SCOPED_TRACE(quality);
    const Picture picture =
        Render(dir, "scene.pov", 32, 24, std::string("Declare=Tesslar_Quality=") + quality);
    EXPECT_EQ(picture.width, 32);
    EXPECT_EQ(PovRayWarnings(ReadFile(dir / "povray.log")), "");
  }
}

// The largest difference of one channel between two pixels.
int Difference(const std::array<int, 3>& a, const std::array<int, 3>& b) {
  return std::max({std::abs(a[0] - b[0]), std::abs(a[1] - b[1]), std::abs(a[2] - b[2])});
}

TEST_F(LookRender, FloorLiesUnderThePartSeenFromAboveAndNotFromBelow) {
  // From below, the floor would hide the part: the picture is the part on the background,
  // whose colour its corner shows.
  ASSERT_EQ(Convert(dir, "--look studio --view 45,-30 -o scene.pov box.stl"), 0);
  const Picture below = Render(dir, "scene.pov", 160, 120);
  const std::array<int, 3> background = below.At(0, 0);
  for (int x = 0; x < below.width; ++x) {
    ASSERT_LE(Difference(below.At(x, below.height - 1), background), 2) << x;
  }

  ASSERT_EQ(Convert(dir, "--look studio -o scene.pov box.stl"), 0);
  const Picture above = Render(dir, "scene.pov", 160, 120);
  int red = 0;
  int darkest = 255;  // of the floor beside the part, where its shadow falls
  for (int y = 0; y < above.height; ++y) {
    for (int x = 0; x < above.width; ++x) {
      if (above.Red(x, y)) {
        ++red;
      } else {
        darkest = std::min(darkest, above.At(x, y)[1]);
      }
    }
  }
  EXPECT_GE(red, above.width * above.height / 10) << "the part is hidden";
  // The bottom rows show the floor in front of the part, lit, not the background.
  const int bottom = above.height - 1;
  for (int x = 0; x < above.width; ++x) {
    ASSERT_GT(Difference(above.At(x, bottom), background), 12) << x;
    ASSERT_FALSE(above.Red(x, bottom)) << x;
  }
  EXPECT_LT(darkest, above.At(above.width / 2, bottom)[1] - 40) << "no shadow on the floor";
}

}  // namespace
