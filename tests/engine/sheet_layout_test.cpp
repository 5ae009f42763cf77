#include "preview/sheet_layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace tesslar {
namespace {

// The factor a scale text states: "Maßstab 1:20" is 0.05, "Maßstab 5:1" is 5; 0 when
// the text is no standard scale.
double StatedFactor(const std::string& text) {
  const std::string start = "Maßstab ";
  if (text.rfind(start, 0) != 0) return 0;
  const std::size_t colon = text.find(':');
  const double numerator = std::stod(text.substr(start.size(), colon - start.size()));
  const double denominator = std::stod(text.substr(colon + 1));
  const double factor = numerator / denominator;
  const double leading = factor / std::pow(10.0, std::floor(std::log10(factor) + 1e-9));
  const bool standard = std::fabs(leading - 1) < 1e-9 || std::fabs(leading - 2) < 1e-9 ||
                        std::fabs(leading - 5) < 1e-9;
  return standard && (numerator == 1 || denominator == 1) ? factor : 0;
}

// Over parts from a tenth of a millimetre to a hundred metres, each sheet states a
// standard scale that is the one it draws at, the largest that holds every frame
// inside the picture, and larger parts never get a larger scale.
TEST(SheetLayout, StandardScaleThatHoldsEveryView) {
  double lastFactor = 1e300;
  for (double side = 0.1; side <= 1e5; side *= 1.7) {
    Extents placed;
    placed.Add({-side, 0, 3});
    placed.Add({side, side / 2, 3 + side / 3});
    for (const auto& [width, height] : {std::pair{640, 480}, std::pair{300, 900}}) {
      const SheetLayout layout = LayOutSheet(placed, width, height);
      const double factor = StatedFactor(layout.scale);
      ASSERT_GT(factor, 0) << layout.scale;
      EXPECT_NEAR(kSheetMillimetresPerPixel / layout.unitsPerPixel / factor, 1, 1e-9);
      for (const SheetView& view : layout.views) {
        EXPECT_GE(view.frame.left, 0) << side;
        EXPECT_GE(view.frame.top, 0) << side;
        EXPECT_LE(view.frame.right, layout.width) << side;
        EXPECT_LE(view.frame.bottom, layout.height) << side;
      }
      // Twice the scale, or 2.5 times from 2 to 5, would not have held them.
      const double column0 = layout.views[0].frame.right - layout.views[0].frame.left;
      const double column1 = layout.views[2].frame.right - layout.views[2].frame.left;
      const double row0 = layout.views[0].frame.bottom - layout.views[0].frame.top;
      const double row1 = layout.views[1].frame.bottom - layout.views[1].frame.top;
      EXPECT_GT(std::max((column0 + column1) / layout.width, (row0 + row1) / layout.height), 0.3);
      if (width == 640) {
        EXPECT_LE(factor, lastFactor) << side;
        lastFactor = factor;
      }
    }
  }
}

// The views in projection method 1: the top view under the front view, the left side
// view to its right, the iso view in the corner left free; each label below its view.
TEST(SheetLayout, ArrangementOfProjectionMethodOne) {
  Extents placed;
  placed.Add({0, 0, 0});
  placed.Add({40, 30, 30});
  const SheetLayout layout = LayOutSheet(placed, 640, 480);
  const SheetView& front = layout.views[0];
  const SheetView& top = layout.views[1];
  const SheetView& left = layout.views[2];
  const SheetView& iso = layout.views[3];
  EXPECT_EQ(front.label, "Vorderansicht");
  EXPECT_EQ(top.label, "Draufsicht");
  EXPECT_EQ(left.label, "Seitenansicht von links");
  EXPECT_EQ(iso.label, "Isometrie");
  EXPECT_DOUBLE_EQ(top.centerX, front.centerX);
  EXPECT_GT(top.frame.top, front.frame.bottom);
  EXPECT_DOUBLE_EQ(left.centerY, front.centerY);
  EXPECT_GT(left.frame.left, front.frame.right);
  EXPECT_GT(iso.frame.left, top.frame.right);
  EXPECT_GT(iso.frame.top, left.frame.bottom);
  for (const SheetView& view : layout.views) {
    EXPECT_GT(view.labelY, view.centerY);
    EXPECT_LT(view.labelY, view.frame.bottom);
  }
}

}  // namespace
}  // namespace tesslar
