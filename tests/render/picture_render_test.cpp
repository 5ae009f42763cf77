// The pictures of tesslar-convert's picture options, rendered by POV-Ray and read back:
// a part in metres framed whatever the picture's shape, transparent backgrounds with the
// studio's shadow, materials that differ, and no light where the part meets the floor.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "render_test_support.h"
#include "tesslar/scene_look.h"

namespace {

using tesslar::kMaterialNames;
using tesslar::render_testing::Convert;
using tesslar::render_testing::HaveConvert;
using tesslar::render_testing::HavePovRay;
using tesslar::render_testing::ReadPng;
using tesslar::render_testing::RgbaPicture;
using tesslar::testing::BoxStl;
using tesslar::testing::ReadFile;
using tesslar::testing::TempDir;
using tesslar::testing::WriteFile;

class PictureRender : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HavePovRay() || !HaveConvert()) GTEST_SKIP() << "povray or convert is not installed";
    // A housing of 47 x 15 x 44 mm drawn in metres, off the origin, standing on y = 0.
    WriteFile(dir / "housing.stl", BoxStl({0.01, 0, 0.02}, {0.057, 0.015, 0.064}));
  }
  // Renders the housing with the options into name and reads it back.
  RgbaPicture Picture(const std::string& options, const std::string& name = "shot.png") {
    EXPECT_EQ(Convert(dir, "--quality entwurf " + options + " --render " + name + " housing.stl"),
              0)
        << ReadFile(dir / "convert.log");
    return ReadPng(dir / name);
  }
  TempDir dir;
};

// Where a picture shows the part: its box, in pixels.
struct Outline {
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
};

template <class IsPart>
Outline OutlineOf(const RgbaPicture& picture, IsPart isPart) {
  Outline outline;
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      if (!isPart(picture.At(x, y))) continue;
      outline.left = std::min(outline.left, x);
      outline.right = std::max(outline.right, x);
      outline.top = std::min(outline.top, y);
      outline.bottom = std::max(outline.bottom, y);
    }
  }
  return outline;
}

bool Red(const std::array<int, 4>& c) { return c[0] > 60 && c[0] > 2 * c[1] && c[0] > 2 * c[2]; }

// Touching no border, and filling at least 80 % of the tighter axis within the 5 %
// margins.
void ExpectFitted(const RgbaPicture& picture, const Outline& red) {
  ASSERT_GE(red.right, 0) << "no part in the picture";
  EXPECT_GT(red.left, 0);
  EXPECT_GT(red.top, 0);
  EXPECT_LT(red.right, picture.width - 1);
  EXPECT_LT(red.bottom, picture.height - 1);
  const double across = (red.right - red.left + 1) / (0.9 * picture.width);
  const double up = (red.bottom - red.top + 1) / (0.9 * picture.height);
  EXPECT_GE(std::max(across, up), 0.8) << across << " x " << up;
}

// The first picture anyone asks for, of a part in metres with no camera option, shows
// it framed, and so does every shape of picture from every side.
TEST_F(PictureRender, PartInMetresFillsPicturesOfAnyShape) {
  for (const char* view : {"", "--view 120,60 "}) {
    for (const char* size : {"160x60", "48x80", "64x48"}) {
      SCOPED_TRACE(std::string(view) + size);
      const RgbaPicture picture = Picture(std::string(view) + "--size " + size);
      ExpectFitted(picture, OutlineOf(picture, Red));
    }
  }
}

// A thumbnail takes the pictures' size, and a turntable keeps the part inside in every
// frame of its turn.
TEST_F(PictureRender, ThumbnailsAndTurntablesAreFittedToTheirSize) {
  ASSERT_EQ(Convert(dir, "--quality entwurf --size 160x60 --thumbnails thumbs housing.stl"), 0)
      << ReadFile(dir / "convert.log");
  const RgbaPicture thumbnail = ReadPng(dir / "thumbs/housing.png");
  ExpectFitted(thumbnail, OutlineOf(thumbnail, Red));

  ASSERT_EQ(Convert(dir,
                    "--quality entwurf --size 120x50 --frames 6 --turntable turn.gif "
                    "housing.stl"),
            0)
      << ReadFile(dir / "convert.log");
  for (int frame = 0; frame < 6; ++frame) {
    SCOPED_TRACE(frame);
    const std::string name = "frame" + std::to_string(frame) + ".png";
    ASSERT_EQ(std::system(("convert '" + (dir / "turn.gif") + "[" + std::to_string(frame) + "]' '" +
                           (dir / name) + "'")
                              .c_str()),
              0);
    const RgbaPicture picture = ReadPng(dir / name);
    const Outline red = OutlineOf(picture, Red);
    ASSERT_GE(red.right, 0);
    EXPECT_GT(red.left, 0);
    EXPECT_GT(red.top, 0);
    EXPECT_LT(red.right, picture.width - 1);
    EXPECT_LT(red.bottom, picture.height - 1);
  }
}

// The GIF's frames share one palette: a colour of one frame is one of every other's.
TEST_F(PictureRender, TurntableFramesShareOnePalette) {
  ASSERT_EQ(Convert(dir,
                    "--look studio --quality entwurf --size 64x48 --frames 4 --turntable "
                    "turn.gif housing.stl"),
            0)
      << ReadFile(dir / "convert.log");
  std::vector<std::string> palettes;
  for (int frame = 0; frame < 4; ++frame) {
    const std::string command = "convert '" + (dir / "turn.gif") + "[" + std::to_string(frame) +
                                "]' -alpha off -format %c histogram:info:- | grep -o "
                                "'#[0-9A-Fa-f]\\{6\\}' | sort >'" +
                                (dir / "colours") + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    palettes.push_back(ReadFile(dir / "colours"));
  }
  // Each frame's colours all come from the union, which stays within one palette. The
  // colours are compared by their hex value alone: a frame with transparency is told
  // in another notation.
  std::string all;
  for (const std::string& palette : palettes) all += palette;
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < all.size();) {
    const std::size_t end = all.find('\n', at);
    lines.push_back(all.substr(at, end - at));
    at = end == std::string::npos ? all.size() : end + 1;
  }
  std::sort(lines.begin(), lines.end());
  lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
  EXPECT_LE(lines.size(), 256u);
}

// Corners and floor transparent, the part opaque; in the studio its shadow dark and
// partly transparent beside it, and no pixel of the floor's grey anywhere.
TEST_F(PictureRender, TransparentPicturesLeaveTheBackgroundOutInEveryLook) {
  for (const bool studio : {false, true}) {
    SCOPED_TRACE(studio);
    const RgbaPicture picture =
        Picture(std::string(studio ? "--look studio " : "") + "--transparent --size 96x72");
    ASSERT_EQ(picture.width, 96);
    for (const auto& [x, y] : {std::pair{0, 0}, {95, 0}, {0, 71}, {95, 71}}) {
      EXPECT_EQ(picture.Alpha(x, y), 0) << x << "," << y;
    }
    const Outline red = OutlineOf(picture, Red);
    ASSERT_GE(red.right, 0);
    EXPECT_EQ(picture.Alpha((red.left + red.right) / 2, (red.top + red.bottom) / 2), 255);
    int shadow = 0;
    int grey = 0;
    for (int y = 0; y < picture.height; ++y) {
      for (int x = 0; x < picture.width; ++x) {
        const auto [r, g, b, a] = picture.At(x, y);
        const bool dark = std::max({r, g, b}) < 40;
        if (dark && a > 25 && a < 230) ++shadow;
        // Laid on magenta, a floor would show as its light grey.
        if (a > 12 && std::min({r, g, b}) > 120 && std::max({r, g, b}) - std::min({r, g, b}) < 16) {
          ++grey;
        }
      }
    }
    EXPECT_EQ(grey, 0);
    if (studio) {
      EXPECT_GE(shadow, picture.width * picture.height / 50) << "no soft shadow";
    } else {
      EXPECT_EQ(shadow, 0);
    }
  }
}

// The seven materials of one part differ: pairwise by at least 6 levels in the mean
// colour within the part's outline, and chrome's brightness spreads most there.
TEST_F(PictureRender, MaterialsDifferAndChromeSpreadsMost) {
  // The outline of the opaque red part, which every material's picture shares: the camera
  // depends on the part and the picture only.
  const RgbaPicture mask = Picture("--look studio --transparent --size 96x72", "mask.png");
  struct Seen {
    std::string name;
    std::array<double, 3> mean{};
    double spread = 0;
  };
  std::vector<Seen> seen;
  for (const auto& [name, ignored] : kMaterialNames) {
    const RgbaPicture picture =
        Picture("--look studio --size 96x72 --material " + std::string(name));
    Seen material{std::string(name)};
    std::vector<double> brightness;
    for (int y = 0; y < picture.height; ++y) {
      for (int x = 0; x < picture.width; ++x) {
        if (mask.Alpha(x, y) != 255) continue;
        const auto c = picture.At(x, y);
        for (std::size_t k = 0; k < 3; ++k) material.mean[k] += c[k];
        brightness.push_back((c[0] + c[1] + c[2]) / 3.0);
      }
    }
    ASSERT_GT(brightness.size(), 500u);
    double mean = 0;
    for (double& k : material.mean) k /= static_cast<double>(brightness.size());
    for (const double b : brightness) mean += b / static_cast<double>(brightness.size());
    for (const double b : brightness) {
      material.spread += (b - mean) * (b - mean) / static_cast<double>(brightness.size());
    }
    material.spread = std::sqrt(material.spread);
    seen.push_back(material);
  }
  for (std::size_t i = 0; i < seen.size(); ++i) {
    for (std::size_t j = i + 1; j < seen.size(); ++j) {
      double largest = 0;
      for (std::size_t k = 0; k < 3; ++k) {
        largest = std::max(largest, std::fabs(seen[i].mean[k] - seen[j].mean[k]));
      }
      EXPECT_GE(largest, 6) << seen[i].name << " and " << seen[j].name;
    }
  }
  const auto chrome =
      std::find_if(seen.begin(), seen.end(), [](const Seen& s) { return s.name == "chrom"; });
  ASSERT_NE(chrome, seen.end());
  for (const Seen& other : seen) {
    if (other.name != "chrom") {
      EXPECT_GT(chrome->spread, other.spread) << other.name;
    }
  }
}

// Where the part meets the floor no light shows: along the bottom edge of its walls, no
// pixel is brighter than the wall above and the floor below it, at any quality.
TEST_F(PictureRender, NoLightWhereThePartMeetsTheFloor) {
  const RgbaPicture mask = Picture("--look studio --transparent --size 200x150", "mask.png");
  for (const char* quality : {"entwurf", "normal", "hoch"}) {
    SCOPED_TRACE(quality);
    ASSERT_EQ(Convert(dir, std::string("--look studio --material aluminium --size 200x150 "
                                       "--quality ") +
                               quality + " --render shot.png housing.stl"),
              0)
        << ReadFile(dir / "convert.log");
    const RgbaPicture picture = ReadPng(dir / "shot.png");
    const auto brightness = [&](int x, int y) {
      const auto c = picture.At(x, y);
      return (c[0] + c[1] + c[2]) / 3;
    };
    // The columns of the part's outline, less a few at its ends, where the lowest
    // pixel is a wall's upright edge.
    const Outline part = OutlineOf(mask, [](const std::array<int, 4>& c) { return c[3] == 255; });
    int columns = 0;
    for (int x = part.left + 4; x <= part.right - 4; ++x) {
      int bottom = -1;  // the part's lowest pixel in the column
      for (int y = 0; y < picture.height; ++y) {
        if (mask.Alpha(x, y) == 255) bottom = y;
      }
      if (bottom < 4 || bottom + 4 >= picture.height) continue;
      ++columns;
      const int around = std::max(brightness(x, bottom - 3), brightness(x, bottom + 4));
      for (int y = bottom - 1; y <= bottom + 2; ++y) {
        EXPECT_LE(brightness(x, y), around + 12) << x << "," << y;
      }
    }
    EXPECT_GT(columns, (part.right - part.left) / 2);
  }
}

}  // namespace
