// STL is right-handed and POV-Ray's camera left-handed: a scene whose camera is ours
// must show the part as drawn, not its mirror image. Four equal cubes, at the origin and
// along +x, +y and +z of the STL file, each in a colour of its own (--colors), are
// rendered by POV-Ray; the picture must show their frame turning as a right-handed one
// does, whichever way the camera looks.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <ostream>
#include <string>

#include "render_test_support.h"

namespace {

using tesslar::render_testing::Convert;
using tesslar::render_testing::HavePovRay;
using tesslar::render_testing::Picture;
using tesslar::render_testing::PovRayWarnings;
using tesslar::render_testing::ReadPpm;
using tesslar::render_testing::Render;
using tesslar::testing::BoxStl;
using tesslar::testing::ReadFile;
using tesslar::testing::TempDir;
using tesslar::testing::WriteFile;

// The cubes in the order of the file, and so of the colours --colors gives them.
enum Cube { kOrigin, kAlongX, kAlongY, kAlongZ, kCubes };

// Cubes of 10 with 50 between their centres: seen from any side but along an axis, none
// hides another.
std::string CubesStl() {
  std::string stl;
  for (int cube = 0; cube < kCubes; ++cube) {
    std::array<double, 3> lo = {-5, -5, -5};
    std::array<double, 3> hi = {5, 5, 5};
    if (cube != kOrigin) {
      lo[static_cast<std::size_t>(cube - 1)] += 50;
      hi[static_cast<std::size_t>(cube - 1)] += 50;
    }
    stl += BoxStl(lo, hi);
  }
  return stl;
}

// Which cube a pixel shows by its colour, lit or in shade: red, green, orange or
// purple; -1 for the blue to white sky.
int CubeOfPixel(const std::array<int, 3>& pixel) {
  const auto [r, g, b] = pixel;
  if (r > 60 && 4 * g < r && 4 * b < r) return kOrigin;
  if (g > 40 && 2 * r < g && 2 * b < g) return kAlongX;
  if (r > 60 && 3 * g > r && 10 * g < 9 * r && 4 * b < r) return kAlongY;
  if (r > 40 && b > 40 && 4 * g < std::min(r, b) && 4 * std::abs(r - b) < r + b) return kAlongZ;
  return -1;
}

struct Seen {
  double x = 0, y = 0;  // the centroid, y counted upwards
  double area = 0;      // in pixels
};

std::array<Seen, kCubes> FindCubes(const Picture& picture) {
  std::array<Seen, kCubes> seen{};
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const int cube = CubeOfPixel(picture.At(x, y));
      if (cube < 0) continue;
      Seen& s = seen[static_cast<std::size_t>(cube)];
      s.x += x;
      s.y -= y;
      s.area += 1;
    }
  }
  for (Seen& s : seen) {
    if (s.area > 0) s.x /= s.area, s.y /= s.area;
  }
  return seen;
}

// Positive when the picture shows the frame right-handed, negative for a mirror image.
// With the picture's right r, its up u and b towards the viewer (r, u, b right-handed
// in a true picture), the frame's axes x, y, z have the determinant
//   x_b (y × z) + y_b (z × x) + z_b (x × y),
// × the 2D cross product of their parts along r and u. Those are the cubes' offsets
// from the origin's cube in the picture; the parts towards the viewer come from their
// sizes: a cube at depth t covers an area that goes as 1/t², and x_b = t_origin - t_x.
// Neither the picture's nor the depth's unknown scale changes the sign.
double TurnOfFrame(const std::array<Seen, kCubes>& seen) {
  const Seen& origin = seen[kOrigin];
  std::array<std::array<double, 2>, 3> axis{};
  std::array<double, 3> towards{};
  for (std::size_t i = 0; i < 3; ++i) {
    const Seen& tip = seen[i + 1];
    axis[i] = {tip.x - origin.x, tip.y - origin.y};
    towards[i] = 1.0 / std::sqrt(origin.area) - 1.0 / std::sqrt(tip.area);
  }
  const auto cross = [&](std::size_t a, std::size_t b) {
    return axis[a][0] * axis[b][1] - axis[a][1] * axis[b][0];
  };
  return towards[0] * cross(1, 2) + towards[1] * cross(2, 0) + towards[2] * cross(0, 1);
}

// POV-Ray's program as found on PATH.
std::string PovRayProgram() {
  std::string path;
  if (FILE* const found = popen("command -v povray", "r")) {
    char line[4096];
    if (std::fgets(line, sizeof line, found) != nullptr) path = line;
    pclose(found);
  }
  while (!path.empty() && (path.back() == '\n' || path.back() == '\r')) path.pop_back();
  return path;
}

// Converts the cubes with options and renders them at 320 x 240: the scene here, or
// with preview the converter's --preview, through a povray on PATH before the real one
// that renders into a PPM (to which POV-Ray adds ".ppm"), which the converter then
// copies where --preview says. POV-Ray's messages go to log.
Picture ConvertAndRender(const TempDir& dir, const std::string& options, bool preview,
                         std::string& log) {
  WriteFile(dir / "cubes.stl", CubesStl());
  if (!preview) {
    EXPECT_EQ(Convert(dir, options + " -o scene.pov cubes.stl"), 0)
        << ReadFile(dir / "convert.log");
    Picture picture = Render(dir);
    log = ReadFile(dir / "povray.log");
    return picture;
  }
  const std::string bin = dir / "bin";
  std::filesystem::create_directories(bin);
  WriteFile(bin + "/povray",
            "#!/bin/sh\nfor a; do case \"$a\" in +O*) out=\"${a#+O}\";; esac; done\n'" +
                PovRayProgram() + "' \"$@\" +FP 2>\"$0.log\" && mv \"$out.ppm\" \"$out\"\n");
  std::filesystem::permissions(bin + "/povray", std::filesystem::perms::owner_all);
  EXPECT_EQ(
      Convert(dir, options + " -o scene.pov --preview shot.ppm --preview-size 320x240 cubes.stl",
              "PATH='" + bin + "':\"$PATH\""),
      0)
      << ReadFile(dir / "convert.log");
  log = ReadFile(bin + "/povray.log");
  return ReadPpm(dir / "shot.ppm");
}

class CubesRender : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HavePovRay()) GTEST_SKIP() << "povray is not installed";
  }
  TempDir dir;
};

struct View {
  const char* name;
  const char* options;
  bool ours;     // the camera is the program's own: the true picture, no warning
  bool preview;  // the picture is the preview's, else the scene is rendered here
};

void PrintTo(const View& view, std::ostream* out) { *out << view.name; }

class Handedness : public CubesRender, public ::testing::WithParamInterface<View> {};

TEST_P(Handedness, PictureTurnsAsTheFileDoes) {
  const View& view = GetParam();
  std::string log;
  const Picture picture = ConvertAndRender(dir, view.options, view.preview, log);
  ASSERT_GT(picture.width, 0);

  const std::array<Seen, kCubes> seen = FindCubes(picture);
  for (const Seen& cube : seen) ASSERT_GE(cube.area, 40) << "a cube is missing or hidden";
  const double turn = TurnOfFrame(seen);
  if (view.ours) {
    EXPECT_GT(turn, 0.0) << "a mirror image";
    EXPECT_EQ(PovRayWarnings(log), "");
  } else {
    EXPECT_LT(turn, 0.0) << "the fixed scene's camera is not the mirroring one";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Views, Handedness,
    ::testing::Values(
        // The fixed scene keeps its camera byte for byte, and with it the mirror image;
        // scaled so that all four cubes are in the picture and large enough.
        View{"FixedScene", "--colors --scale 4", false, false},
        View{"FittedCamera", "--colors --fit-camera", true, false},
        // The cubes along +y and +z swap roles: +z is up.
        View{"FittedCameraZUp", "--colors --fit-camera --z-up", true, false},
        View{"PreviewZUp", "--colors --z-up", true, true}),
    [](const ::testing::TestParamInfo<View>& param) { return std::string(param.param.name); });

// Seen from the side --view names, the cubes stand where a right-handed frame puts
// them, unmirrored: from the front +x to the right of the origin's cube and +y above it;
// from the right +z, the front, to the left. The preview looks from the same side.
struct Side {
  const char* name;
  const char* options;
  bool preview;
  Cube aside;  // the cube seen level with the origin's, to its right or left
  bool toTheRight;
};

void PrintTo(const Side& side, std::ostream* out) { *out << side.name; }

class SideOfTheView : public CubesRender, public ::testing::WithParamInterface<Side> {};

TEST_P(SideOfTheView, CubesStandAsTheFrameHasThem) {
  const Side& side = GetParam();
  std::string log;
  const Picture picture =
      ConvertAndRender(dir, std::string("--colors ") + side.options, side.preview, log);
  ASSERT_GT(picture.width, 0);
  EXPECT_EQ(PovRayWarnings(log), "");

  const std::array<Seen, kCubes> seen = FindCubes(picture);
  const Seen& origin = seen[kOrigin];
  const Seen& aside = seen[side.aside];
  const Seen& up = seen[kAlongY];
  for (const Seen* cube : {&origin, &aside, &up}) ASSERT_GE(cube->area, 40);
  // The cubes are 50 apart, some 60 pixels and more in the picture; the one along y
  // stands at the origin's depth, straight above it.
  EXPECT_GT((side.toTheRight ? 1 : -1) * (aside.x - origin.x), 30) << aside.x << " " << origin.x;
  EXPECT_LT(std::abs(aside.y - origin.y), 10) << aside.y << " " << origin.y;
  EXPECT_GT(up.y - origin.y, 30) << up.y << " " << origin.y;
  EXPECT_LT(std::abs(up.x - origin.x), 10) << up.x << " " << origin.x;
}

INSTANTIATE_TEST_SUITE_P(
    Sides, SideOfTheView,
    ::testing::Values(Side{"Front", "--view 0,0", false, kAlongX, true},
                      Side{"Right", "--view 90,0", false, kAlongZ, false},
                      Side{"RightInThePreview", "--view 90,0", true, kAlongZ, false}),
    [](const ::testing::TestParamInfo<Side>& param) { return std::string(param.param.name); });

}  // namespace
