// The views sheet of tesslar-convert rendered by POV-Ray: four framed views in the
// arrangement of projection method 1, checked on a part that no view shows the same
// way turned or mirrored, so that a view in the wrong place or the wrong way fails.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "preview/sheet_layout.h"
#include "render_test_support.h"

namespace {

using tesslar::Extents;
using tesslar::LayOutSheet;
using tesslar::SheetLayout;
using tesslar::SheetRect;
using tesslar::render_testing::Convert;
using tesslar::render_testing::HavePovRay;
using tesslar::render_testing::Picture;
using tesslar::render_testing::ReadPpm;
using tesslar::render_testing::Status;
using tesslar::testing::BoxStl;
using tesslar::testing::ReadFile;
using tesslar::testing::TempDir;
using tesslar::testing::WriteFile;

constexpr int kWidth = 480;
constexpr int kHeight = 360;

bool Ink(const Picture& picture, int x, int y) {
  const auto [r, g, b] = picture.At(x, y);
  return std::max({r, g, b}) < 110;
}
bool Part(const Picture& picture, int x, int y) {
  const auto [r, g, b] = picture.At(x, y);
  return std::max({r, g, b}) < 240;  // not the white sheet: faces and their edges
}

// A frame's side is there when some pixel within one of the line is ink.
bool InkNear(const Picture& picture, int x, int y) {
  for (int dy = -1; dy <= 1; ++dy) {
    for (int dx = -1; dx <= 1; ++dx) {
      if (Ink(picture, std::clamp(x + dx, 0, picture.width - 1),
              std::clamp(y + dy, 0, picture.height - 1))) {
        return true;
      }
    }
  }
  return false;
}

// What a view shows: its part's box in pixels and how tall it is near its two sides.
struct ViewMask {
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
  int nearLeft = 0, nearRight = 0;  // heights at 15 % and 85 % of its width
  int topRowWidth = 0;              // its width at 15 % of its height
};

ViewMask MaskIn(const Picture& picture, int x0, int y0, int x1, int y1) {
  ViewMask mask;
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      if (!Part(picture, x, y)) continue;
      mask.left = std::min(mask.left, x);
      mask.right = std::max(mask.right, x);
      mask.top = std::min(mask.top, y);
      mask.bottom = std::max(mask.bottom, y);
    }
  }
  if (mask.right < 0) return mask;
  const auto height = [&](int x) {
    int tall = 0;
    for (int y = y0; y <= y1; ++y) tall += Part(picture, x, y) ? 1 : 0;
    return tall;
  };
  const int width = mask.right - mask.left;
  mask.nearLeft = height(mask.left + width * 15 / 100);
  mask.nearRight = height(mask.left + width * 85 / 100);
  const int row = mask.top + (mask.bottom - mask.top) * 15 / 100;
  for (int x = x0; x <= x1; ++x) mask.topRowWidth += Part(picture, x, row) ? 1 : 0;
  return mask;
}

class SheetRender : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HavePovRay()) GTEST_SKIP() << "povray is not installed";
    if (std::system("command -v convert >/dev/null 2>&1") != 0) {
      GTEST_SKIP() << "ImageMagick's convert reads the PNG back";
    }
  }
  TempDir dir;
};

TEST_F(SheetRender, FourFramedViewsInProjectionMethodOne) {
  // A strip along the back, an arm towards the front on the left, a post at the back
  // on the right: from the front the post stands right, from the left it stands left
  // (the back is on the left there), from above the arm points down on the left.
  WriteFile(dir / "part.stl", BoxStl({0, 0, 0}, {40, 10, 10}) + BoxStl({0, 0, 10}, {10, 10, 30}) +
                                  BoxStl({30, 10, 0}, {40, 30, 10}));
  ASSERT_EQ(
      Convert(dir, "--sheet sheet.png --size 480x360 --quality entwurf -o scene.pov part.stl"), 0)
      << ReadFile(dir / "convert.log");
  ASSERT_EQ(Status(std::system(("cd '" + dir.path() + "' && convert sheet.png sheet.ppm").c_str())),
            0);
  const Picture picture = ReadPpm(dir / "sheet.ppm");
  ASSERT_EQ(picture.width, kWidth);

  Extents placed;
  placed.Add({0, 0, 0});
  placed.Add({40, 30, 30});
  const SheetLayout layout = LayOutSheet(placed, kWidth, kHeight);
  EXPECT_EQ(layout.scale, "Maßstab 1:2");
  const auto px = [&](double units) {
    return static_cast<int>(std::lround(units / layout.unitsPerPixel));
  };

  std::array<ViewMask, 4> masks;
  for (std::size_t v = 0; v < layout.views.size(); ++v) {
    const SheetRect& f = layout.views[v].frame;
    const int l = px(f.left), r = px(f.right), t = px(f.top), b = px(f.bottom);
    for (const double share : {0.25, 0.5, 0.75}) {
      const int x = l + static_cast<int>((r - l) * share),
                y = t + static_cast<int>((b - t) * share);
      EXPECT_TRUE(InkNear(picture, x, t)) << layout.views[v].label << " top";
      EXPECT_TRUE(InkNear(picture, x, b)) << layout.views[v].label << " bottom";
      EXPECT_TRUE(InkNear(picture, l, y)) << layout.views[v].label << " left";
      EXPECT_TRUE(InkNear(picture, r, y)) << layout.views[v].label << " right";
    }
    const int labelTop = px(layout.views[v].labelY - 1.6 * layout.textHeight);
    masks[v] = MaskIn(picture, l + 3, t + 3, r - 3, labelTop);
    ASSERT_GE(masks[v].right, 0) << layout.views[v].label << " shows nothing";
    // The label, written below the view.
    int labelInk = 0;
    for (int y = labelTop; y < b - 2; ++y) {
      for (int x = l + 3; x < r - 3; ++x) labelInk += Ink(picture, x, y) ? 1 : 0;
    }
    EXPECT_GT(labelInk, 30) << layout.views[v].label;
  }
  const ViewMask& front = masks[0];
  const ViewMask& top = masks[1];
  const ViewMask& side = masks[2];
  EXPECT_GT(front.nearRight, 2 * front.nearLeft) << "the front view's post stands right";
  EXPECT_GT(side.nearLeft, 2 * side.nearRight) << "the left view's post stands left";
  EXPECT_GT(top.nearLeft, 2 * top.nearRight) << "the top view's arm points down on the left";
  EXPECT_GE(top.topRowWidth, (top.right - top.left) * 9 / 10) << "the strip is at the top";
  // One scale, and the views in line: the top view under the front view, the side view
  // beside it.
  EXPECT_NEAR(front.right - front.left, top.right - top.left, 3);
  EXPECT_NEAR(front.left, top.left, 3);
  EXPECT_NEAR(front.bottom - front.top, side.bottom - side.top, 3);
  EXPECT_NEAR(front.top, side.top, 3);
  // 40 mm at 1:2 are 20 mm on the sheet, at 96 pixels an inch.
  EXPECT_NEAR(front.right - front.left, 20 / (25.4 / 96), 3);
}

}  // namespace
