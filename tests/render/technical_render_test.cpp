// The technical views written by tesslar-convert and rendered by POV-Ray: the section's
// cut faces, the exploded assembly, the drawn edges and the orthographic camera, each
// on a small part where the picture shows whether it works.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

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

// The light orange of the cut faces, lit or in shade, and no red of a part.
bool CutColoured(const Picture& picture, int x, int y) {
  const auto [r, g, b] = picture.At(x, y);
  return r > 150 && g > 0.45 * r && g < 0.85 * r && b < 0.75 * g;
}

bool Dark(const Picture& picture, int x, int y) {
  const auto [r, g, b] = picture.At(x, y);
  return std::max({r, g, b}) < 60;
}

int CountWhere(const Picture& picture, bool (*test)(const Picture&, int, int)) {
  int count = 0;
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) count += test(picture, x, y) ? 1 : 0;
  }
  return count;
}

// The red pixels' box.
struct Box {
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
};

Box RedBox(const Picture& picture) {
  Box box;
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      if (!picture.Red(x, y)) continue;
      box.left = std::min(box.left, x);
      box.right = std::max(box.right, x);
      box.top = std::min(box.top, y);
      box.bottom = std::max(box.bottom, y);
    }
  }
  return box;
}

// The shapes the red pixels make, each a set of pixels joined through their sides.
int RedShapes(const Picture& picture) {
  std::vector<char> seen(static_cast<std::size_t>(picture.width * picture.height), 0);
  int shapes = 0;
  for (int start = 0; start < picture.width * picture.height; ++start) {
    if (seen[static_cast<std::size_t>(start)] ||
        !picture.Red(start % picture.width, start / picture.width)) {
      continue;
    }
    ++shapes;
    std::vector<int> open = {start};
    seen[static_cast<std::size_t>(start)] = 1;
    while (!open.empty()) {
      const int at = open.back();
      open.pop_back();
      const int x = at % picture.width, y = at / picture.width;
      for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
        const int nx = x + dx, ny = y + dy;
        if (nx < 0 || ny < 0 || nx >= picture.width || ny >= picture.height) continue;
        const int next = ny * picture.width + nx;
        if (seen[static_cast<std::size_t>(next)] || !picture.Red(nx, ny)) continue;
        seen[static_cast<std::size_t>(next)] = 1;
        open.push_back(next);
      }
    }
  }
  return shapes;
}

// A box's text without its last triangle: a surface with a hole.
std::string OpenBoxStl(std::array<double, 3> lo, std::array<double, 3> hi) {
  std::string stl = BoxStl(lo, hi);
  stl.erase(stl.rfind("  facet normal"), stl.rfind("endsolid") - stl.rfind("  facet normal"));
  return stl;
}

class TechnicalRender : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HavePovRay()) GTEST_SKIP() << "povray is not installed";
  }
  // Converts part.stl with the options into scene.pov, draft quality, and renders it.
  Picture ConvertAndRender(const std::string& options) {
    EXPECT_EQ(Convert(dir, options + " -o scene.pov part.stl"), 0) << ReadFile(dir / "convert.log");
    const Picture picture = Render(dir, "scene.pov", 320, 240, "Declare=Tesslar_Quality=0");
    EXPECT_EQ(PovRayWarnings(ReadFile(dir / "povray.log")), "") << options;
    return picture;
  }
  TempDir dir;
};

// Cut at its centre and seen from the side the cut takes away, a closed cube shows
// its cut face in the cut colour; an open one is cut without it, and the run says so.
TEST_F(TechnicalRender, SectionCapsClosedSolidsAndNamesOpenOnes) {
  struct Case {
    bool closed;
    const char* options;
  };
  for (const Case& c :
       {Case{true, "--section x=5 --view 60,20"}, Case{true, "--section x=5 --view -60,20"},
        Case{true, "--section x=5 --section y=5 --view 40,30"},
        Case{false, "--section x=5 --view 60,20"}}) {
    WriteFile(dir / "part.stl",
              c.closed ? BoxStl({0, 0, 0}, {10, 10, 10}) : OpenBoxStl({0, 0, 0}, {10, 10, 10}));
    const Picture picture = ConvertAndRender(c.options);
    const int cut = CountWhere(picture, CutColoured);
    const std::string log = ReadFile(dir / "convert.log");
    const std::string note = "Körper box ist nicht geschlossen: Schnitt ohne Schnittfläche";
    if (c.closed) {
      EXPECT_GT(cut, picture.width * picture.height / 20) << c.options;
      EXPECT_EQ(log.find(note), std::string::npos) << c.options;
    } else {
      EXPECT_EQ(cut, 0) << c.options;
      EXPECT_NE(log.find(note), std::string::npos) << log;
    }
  }
  // Without the section the same cube shows no cut colour: the test can tell.
  WriteFile(dir / "part.stl", BoxStl({0, 0, 0}, {10, 10, 10}));
  EXPECT_EQ(CountWhere(ConvertAndRender("--view 60,20"), CutColoured), 0);
}

// The plane takes away the side the camera stands on. Seen from the right (+x) without
// perspective, the picture's right is -z; the camera stands at the cube's middle, z 5,
// above the plane z=2, so what is left, z from 0 to 2, lies in the picture's right.
TEST_F(TechnicalRender, SectionRemovesTheSideTowardsTheCamera) {
  WriteFile(dir / "part.stl", BoxStl({0, 0, 0}, {10, 10, 10}));
  const Picture picture = ConvertAndRender("--ortho --view 90,0 --section z=2");
  int left = 0, right = 0;
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      if (!picture.Red(x, y)) continue;
      (x < picture.width / 2 ? left : right) += 1;
    }
  }
  EXPECT_GT(right, 4 * left) << left << " " << right;
}

// Two blocks side by side make one shape; pulled apart, two.
TEST_F(TechnicalRender, ExplosionPullsTheSolidsApart) {
  const std::string blocks = BoxStl({0, 0, 0}, {10, 10, 10}) + BoxStl({10, 0, 0}, {20, 10, 10});
  WriteFile(dir / "part.stl", blocks);
  EXPECT_EQ(RedShapes(ConvertAndRender("--view 0,20")), 1);
  const Picture exploded = ConvertAndRender("--view 0,20 --explode 1");
  EXPECT_EQ(RedShapes(exploded), 2);
  const Box box = RedBox(exploded);
  EXPECT_GT(box.left, 0);  // the camera frames the exploded assembly
  EXPECT_LT(box.right, exploded.width - 1);
  // A single solid stays, with a note.
  WriteFile(dir / "part.stl", BoxStl({0, 0, 0}, {10, 10, 10}));
  EXPECT_EQ(RedShapes(ConvertAndRender("--view 0,20 --explode 2")), 1);
  EXPECT_NE(ReadFile(dir / "convert.log").find("nur einen Körper"), std::string::npos);
}

// With --explode-frames the animation pulls the assembly apart: the first frame shows
// it together, the last fully apart, with the camera still.
TEST_F(TechnicalRender, ExplosionFramesPullTheAssemblyApart) {
  if (std::system("command -v convert >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "ImageMagick's convert joins the frames";
  }
  WriteFile(dir / "part.stl", BoxStl({0, 0, 0}, {10, 10, 10}) + BoxStl({10, 0, 0}, {20, 10, 10}));
  ASSERT_EQ(Convert(dir,
                    "--view 0,20 --explode 1 --explode-frames --turntable t.gif --frames 3 "
                    "--size 160x120 --quality entwurf -o scene.pov part.stl"),
            0)
      << ReadFile(dir / "convert.log");
  std::vector<int> shapes;
  for (int frame = 0; frame < 3; ++frame) {
    const std::string ppm = "frame" + std::to_string(frame) + ".ppm";
    ASSERT_EQ(
        tesslar::render_testing::Status(std::system(("cd '" + dir.path() + "' && convert 't.gif[" +
                                                     std::to_string(frame) + "]' -coalesce " + ppm)
                                                        .c_str())),
        0);
    shapes.push_back(RedShapes(tesslar::render_testing::ReadPpm(dir / ppm)));
  }
  EXPECT_EQ(shapes, (std::vector<int>{1, 2, 2}));
}

// Along a row through the cube's middle, the edges are dark lines at its outline and
// where the front meets the right face; the faces between stay red.
TEST_F(TechnicalRender, EdgesAreDarkAlongTheCubesEdgesOnly) {
  WriteFile(dir / "part.stl", BoxStl({0, 0, 0}, {10, 10, 10}));
  for (const char* options :
       {"--edges --view 30,20", "--edges --ortho --view 30,20", "--look zeichnung --view 30,20"}) {
    const Picture picture = ConvertAndRender(options);
    // The cube's pixels: not the light background.
    int left = picture.width, right = -1;
    const int row = picture.height / 2;
    std::vector<int> darkRuns;
    bool inDark = false;
    for (int x = 0; x < picture.width; ++x) {
      const bool dark = Dark(picture, x, row);
      if (dark && !inDark) darkRuns.push_back(x);
      inDark = dark;
      if (dark) {
        left = std::min(left, x);
        right = std::max(right, x);
      }
    }
    ASSERT_EQ(darkRuns.size(), 3U) << options;
    // Between the lines, the faces: nothing dark there, and every line thin.
    for (std::size_t k = 0; k + 1 < darkRuns.size(); ++k) {
      const int middle = (darkRuns[k] + darkRuns[k + 1]) / 2;
      EXPECT_FALSE(Dark(picture, middle, row)) << options;
      EXPECT_GT(darkRuns[k + 1] - darkRuns[k], 20) << options;
    }
    int darkPixels = 0;
    for (int x = left; x <= right; ++x) darkPixels += Dark(picture, x, row) ? 1 : 0;
    EXPECT_LE(darkPixels, 3 * 4) << options;
  }
  // Without edges, that row has nothing dark.
  const Picture plain = ConvertAndRender("--view 30,20");
  for (int x = 0; x < plain.width; ++x) EXPECT_FALSE(Dark(plain, x, plain.height / 2)) << x;
}

// Without perspective the box's front and back coincide: from the front, a rectangle
// in the proportions of its front; from aside, every column of it equally tall, which
// the camera with perspective does not give.
TEST_F(TechnicalRender, OrthographicViewsHaveNoPerspective) {
  WriteFile(dir / "part.stl", BoxStl({0, 0, 0}, {20, 10, 30}));
  const Picture front = ConvertAndRender("--ortho --view 0,0");
  const Box box = RedBox(front);
  ASSERT_GE(box.right, 0);
  const int width = box.right - box.left + 1, height = box.bottom - box.top + 1;
  EXPECT_NEAR(static_cast<double>(width) / height, 2.0, 0.05);
  for (int y = box.top; y <= box.bottom; ++y) {
    for (int x = box.left; x <= box.right; ++x) ASSERT_TRUE(front.Red(x, y)) << x << "," << y;
  }
  for (const bool orthographic : {true, false}) {
    const Picture aside = ConvertAndRender(orthographic ? "--ortho --view 40,0" : "--view 40,0");
    const Box around = RedBox(aside);
    int least = 1 << 30, most = 0;
    for (int x = around.left + 3; x <= around.right - 3; ++x) {
      int tall = 0;
      for (int y = 0; y < aside.height; ++y) tall += aside.Red(x, y) ? 1 : 0;
      least = std::min(least, tall);
      most = std::max(most, tall);
    }
    if (orthographic) {
      EXPECT_LE(most - least, 2);
    } else {
      EXPECT_GT(most - least, 6);
    }
  }
}

}  // namespace
