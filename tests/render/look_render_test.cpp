// The studio look and the materials, written by tesslar-convert and rendered by
// POV-Ray: every material parses and renders at each quality without a warning, the
// floor lies under the part, seen from above, and is left out seen from below, and the
// background lets the alpha channel through when the scene is told.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>

#include "render_test_support.h"
#include "tesslar/option_values.h"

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

// The alpha of a 32-bit uncompressed Targa picture as POV-Ray writes it with +FT +UA, at
// x and y from the top left; -1, with a test failure, when the file is no such picture.
int AlphaAt(const std::string& path, int x, int y) {
  const std::string tga = ReadFile(path);
  const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(tga[at]); };
  if (tga.size() < 18 || byte(2) != 2 || byte(16) != 32) {
    ADD_FAILURE() << path << ": no uncompressed 32-bit Targa picture";
    return -1;
  }
  const int width = byte(12) | byte(13) << 8;
  const int height = byte(14) | byte(15) << 8;
  const bool fromTop = (byte(17) & 0x20) != 0;
  const std::size_t start = 18 + byte(0);
  const std::size_t at =
      start + 4 * static_cast<std::size_t>((fromTop ? y : height - 1 - y) * width + x) + 3;
  if (at >= tga.size()) {
    ADD_FAILURE() << path << ": shorter than " << width << " x " << height;
    return -1;
  }
  return byte(at);
}

// POV-Ray keeps an opaque background opaque in the alpha channel: the scene lets it
// through when told so, and stays light without it.
TEST_F(LookRender, BackgroundLetsTheAlphaChannelThroughWhenTheSceneIsTold) {
  // Seen almost level, the picture's top shows the background.
  ASSERT_EQ(Convert(dir, "--look studio --view 45,5 -o scene.pov box.stl"), 0);
  for (const bool told : {false, true}) {
    SCOPED_TRACE(told);
    const std::string command =
        "cd '" + dir.path() + "' && povray +W64 +H48 -D -V +UA +FT +Oshot.tga " +
        (told ? "Declare=Tesslar_Transparent=1 " : "") + "+Iscene.pov >povray.log 2>&1";
    ASSERT_EQ(tesslar::render_testing::Status(std::system(command.c_str())), 0)
        << ReadFile(dir / "povray.log");
    EXPECT_EQ(AlphaAt(dir / "shot.tga", 0, 0), told ? 0 : 255);
    EXPECT_EQ(AlphaAt(dir / "shot.tga", 32, 24), 255);  // the part
    // The floor, which a transparent render leaves out: it shows the parts alone.
    EXPECT_EQ(AlphaAt(dir / "shot.tga", 32, 47), told ? 0 : 255);
  }
}

}  // namespace
