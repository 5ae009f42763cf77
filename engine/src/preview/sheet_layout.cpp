#include "preview/sheet_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace tesslar {

namespace {

// The iso view's turns: the side front, right and above (azimuth 45, elevation
// atan(1/sqrt 2)) brought to +z.
constexpr double kIsoElevation = 35.26438968;
constexpr std::string_view kIsoTurn = "rotate -45*y rotate 35.26438968*x";

// The sheet's parts as shares of its height.
constexpr double kMargin = 0.04;
constexpr double kGap = 0.04;
constexpr double kPad = 0.03;
constexpr double kLabelBand = 0.07;
constexpr double kScaleBand = 0.07;
constexpr double kTextShare = 0.38;  // of a band
constexpr double kLinePixels = 2;
// A label's letters are about this wide against a capital's height.
constexpr double kLabelWidthPerLetter = 0.85;

// The width and height of the box's iso view.
std::array<double, 2> IsoSize(const Vector3& half) {
  const double turn = -45 * std::numbers::pi / 180;
  const double tilt = kIsoElevation * std::numbers::pi / 180;
  double across = 0, up = 0;
  for (int corner = 0; corner < 8; ++corner) {
    const double x = (corner & 1) ? half[0] : -half[0];
    const double y = (corner & 2) ? half[1] : -half[1];
    const double z = (corner & 4) ? half[2] : -half[2];
    // POV-Ray's rotate about y, then about x.
    const double x1 = x * std::cos(turn) + z * std::sin(turn);
    const double z1 = -x * std::sin(turn) + z * std::cos(turn);
    const double y2 = y * std::cos(tilt) - z1 * std::sin(tilt);
    across = std::max(across, std::fabs(x1));
    up = std::max(up, std::fabs(y2));
  }
  return {2 * across, 2 * up};
}

// The largest standard scale (1, 2 or 5 times a power of ten) not above factor, as
// numerator and denominator; none beyond a millionth or a million.
bool StandardScale(double factor, std::int64_t& numerator, std::int64_t& denominator) {
  if (!(factor >= 1e-6 && factor <= 1e6)) return false;
  const int exponent = static_cast<int>(std::floor(std::log10(factor)));
  const double mantissa = factor / std::pow(10.0, exponent);
  const std::int64_t step = mantissa >= 5 ? 5 : mantissa >= 2 ? 2 : 1;
  std::int64_t power = 1;  // ten to the exponent's magnitude
  for (int e = 0; e < std::abs(exponent); ++e) power *= 10;
  if (exponent >= 0) {
    numerator = step * power;
    denominator = 1;
  } else {
    // 1, 2 or 5 over a power of ten: 1:power, 1:power/2, 1:power/5.
    numerator = 1;
    denominator = power / step;
  }
  return true;
}

}  // namespace

SheetLayout LayOutSheet(const Extents& placed, int width, int height) {
  const Vector3 half = {placed.max[0] / 2 - placed.min[0] / 2,
                        placed.max[1] / 2 - placed.min[1] / 2,
                        placed.max[2] / 2 - placed.min[2] / 2};
  const double ex = 2 * half[0], ey = 2 * half[1], ez = 2 * half[2];
  const std::array<double, 2> iso = IsoSize(half);
  const double aspect = static_cast<double>(width) / height;
  // The bands are shares of the sheet's shorter side, which is this share of its height.
  const double shorter = std::min(aspect, 1.0);
  const double acrossShares = (4 * kPad + kGap + 2 * kMargin) * shorter;
  const double upShares = (4 * kPad + 2 * kLabelBand + kGap + 2 * kMargin + kScaleBand) * shorter;
  // Each column at least as wide as its longest label, a share of the height too.
  const double letter = kLabelWidthPerLetter * kTextShare * kLabelBand * shorter;
  const double labelShare0 = 13 * letter - 2 * kPad * shorter;  // "Vorderansicht"
  const double labelShare1 = 23 * letter - 2 * kPad * shorter;  // "Seitenansicht von links"
  const double row0 = ey, row1 = std::max(ez, iso[1]);
  const double content0 = ex, content1 = std::max(ez, iso[0]);
  // The least height at which the columns, each its content or its label, whichever is
  // wider, fit across: every way of choosing must fit.
  double shown =
      std::max({(content0 + content1) / (aspect - acrossShares),
                content0 / (aspect - acrossShares - labelShare1),
                content1 / (aspect - acrossShares - labelShare0), (row0 + row1) / (1 - upShares)});
  if (!(shown > 0)) shown = 1;

  SheetLayout layout;
  double unitsPerPixel = shown / height;
  std::int64_t numerator = 0, denominator = 0;
  if (StandardScale(kSheetMillimetresPerPixel / unitsPerPixel, numerator, denominator)) {
    unitsPerPixel = kSheetMillimetresPerPixel * static_cast<double>(denominator) /
                    static_cast<double>(numerator);
    layout.scale = "Maßstab " + std::to_string(numerator) + ":" + std::to_string(denominator);
  }
  layout.unitsPerPixel = unitsPerPixel;
  layout.height = unitsPerPixel * height;
  layout.width = unitsPerPixel * width;
  const double h = layout.height;
  const double side = h * shorter;
  const double pad = kPad * side, gap = kGap * side, band = kLabelBand * side;
  layout.textHeight = kTextShare * band;
  layout.lineWidth = kLinePixels * unitsPerPixel;
  // The labels keep their share of the sheet as it grew to its scale.
  const double column0 = std::max(content0, labelShare0 * h);
  const double column1 = std::max(content1, labelShare1 * h);

  const double blockWidth = column0 + column1 + 4 * pad + gap;
  const double blockHeight = row0 + row1 + 4 * pad + 2 * band + gap;
  const double left = (layout.width - blockWidth) / 2;
  const double top = (h - kScaleBand * side - blockHeight) / 2;
  const double left1 = left + column0 + 2 * pad + gap;
  const double top1 = top + row0 + 2 * pad + band + gap;
  const auto view = [&](std::string_view label, std::string_view turn, double x, double y,
                        double columnWidth, double rowHeight) {
    SheetView v;
    v.label = label;
    v.turn = turn;
    // On whole pixels, so that the lines are solid.
    const auto whole = [&](double at) { return std::round(at / unitsPerPixel) * unitsPerPixel; };
    v.frame = {whole(x), whole(y), whole(x + columnWidth + 2 * pad),
               whole(y + rowHeight + 2 * pad + band)};
    v.centerX = x + pad + columnWidth / 2;
    v.centerY = y + pad + rowHeight / 2;
    v.labelY = v.frame.bottom - (band - layout.textHeight) / 2;
    return v;
  };
  layout.views = {view("Vorderansicht", "", left, top, column0, row0),
                  view("Draufsicht", "rotate 90*x", left, top1, column0, row1),
                  view("Seitenansicht von links", "rotate 90*y", left1, top, column1, row0),
                  view("Isometrie", kIsoTurn, left1, top1, column1, row1)};
  layout.scaleX = left;
  layout.scaleY = h - kMargin * side;
  return layout;
}

}  // namespace tesslar
