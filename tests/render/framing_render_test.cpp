// Scenes with a fitted camera, a scale and a turn from Z-up, written by tesslar-convert
// and rendered by POV-Ray: the part's red must be whole in the picture and fill it.

#include <sys/wait.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine_test_support.h"

namespace {

using tesslar::testing::ReadFile;
using tesslar::testing::TempDir;
using tesslar::testing::WriteFile;

bool HavePovRay() { return std::system("command -v povray >/dev/null 2>&1") == 0; }

// An ASCII STL file of one box, its twelve triangles written as an exporter would.
std::string BoxStl(std::array<double, 3> lo, std::array<double, 3> hi) {
  const auto corner = [&](int i) {
    char text[96];
    std::snprintf(text, sizeof text, "      vertex %e %e %e\r\n", (i & 1) ? hi[0] : lo[0],
                  (i & 2) ? hi[1] : lo[1], (i & 4) ? hi[2] : lo[2]);
    return std::string(text);
  };
  static constexpr int kFaces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1},
                                       {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
  std::string stl = "solid box\r\n";
  for (const auto& face : kFaces) {
    for (const auto& triangle :
         {std::array{face[0], face[1], face[2]}, std::array{face[0], face[2], face[3]}}) {
      stl += "  facet normal 0 0 0\r\n    outer loop\r\n";
      for (const int i : triangle) stl += corner(i);
      stl += "    endloop\r\n  endfacet\r\n";
    }
  }
  return stl + "endsolid\r\n";
}

int Status(int raw) { return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1; }

int Convert(const TempDir& dir, const std::string& arguments) {
  return Status(std::system(
      ("cd '" + dir.path() + "' && '" TESSLAR_CONVERT "' -q " + arguments + " 2>convert.log")
          .c_str()));
}

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgb;
  bool Red(int x, int y) const {
    const auto at = static_cast<std::size_t>(3 * (y * width + x));
    const int r = rgb[at], g = rgb[at + 1], b = rgb[at + 2];
    return r > 60 && r > 2 * g && r > 2 * b;  // the sky is blue to white, never red
  }
};

// Renders scene.pov of dir at 320 x 240 into a binary PPM and reads it.
Picture Render(const TempDir& dir) {
  const std::string command = "cd '" + dir.path() +
                              "' && povray +W320 +H240 -D -V -GA +FP +Oshot.ppm +Iscene.pov "
                              ">povray.log 2>&1";
  EXPECT_EQ(Status(std::system(command.c_str())), 0) << ReadFile(dir / "povray.log");
  const std::string ppm = ReadFile(dir / "shot.ppm");
  // "P6", width, height and the largest value, with "#" comments between them.
  std::size_t at = 0;
  const auto field = [&]() {
    for (;;) {
      while (at < ppm.size() && std::isspace(static_cast<unsigned char>(ppm[at]))) ++at;
      if (at < ppm.size() && ppm[at] == '#') {
        at = ppm.find('\n', at);
      } else {
        break;
      }
    }
    const std::size_t begin = at;
    while (at < ppm.size() && !std::isspace(static_cast<unsigned char>(ppm[at]))) ++at;
    return ppm.substr(begin, at - begin);
  };
  Picture picture;
  const std::string magic = field();
  picture.width = std::atoi(field().c_str());
  picture.height = std::atoi(field().c_str());
  const std::string maxValue = field();
  const std::size_t size = static_cast<std::size_t>(3 * picture.width * picture.height);
  const std::size_t start = at + 1;
  if (magic != "P6" || maxValue != "255" || ppm.size() < start + size) {
    ADD_FAILURE() << "no 8-bit PPM of the size it says";
    return picture;
  }
  picture.rgb.assign(ppm.begin() + static_cast<std::ptrdiff_t>(start),
                     ppm.begin() + static_cast<std::ptrdiff_t>(start + size));
  return picture;
}

struct RedArea {
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
  int columnRuns = 0;  // runs of columns that hold red: one per part seen apart
};

RedArea FindRed(const Picture& picture) {
  RedArea area;
  bool inRun = false;
  for (int x = 0; x < picture.width; ++x) {
    bool any = false;
    for (int y = 0; y < picture.height; ++y) {
      if (!picture.Red(x, y)) continue;
      any = true;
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

// The fixed camera shows the same tray cut off: what the fitted one is for.
TEST_F(FramingRender, FixedCameraCutsTheTrayOff) {
  WriteFile(dir / "tray.stl", BoxStl({0, 0, -355.6}, {355.6, 3.175, 0}));
  ASSERT_EQ(Convert(dir, "-o scene.pov tray.stl"), 0);
  const Picture picture = Render(dir);
  const RedArea red = FindRed(picture);
  EXPECT_TRUE(red.right == picture.width - 1 || red.bottom == picture.height - 1);
}

}  // namespace
