#pragma once
// The layout of a views sheet: the front view, the top view below it and the view from
// the left to its right, as projection method 1 arranges them, the iso view in the
// free corner, each in a frame with its label below it, all at one scale, which the
// sheet states where it is a standard one.

#include <array>
#include <string>
#include <string_view>

#include "tesslar/extents.h"

namespace tesslar {

// A rectangle on the sheet, in the placed coordinates' units, from the sheet's top left
// corner with y pointing down.
struct SheetRect {
  double left = 0, top = 0, right = 0, bottom = 0;
};

struct SheetView {
  std::string_view label;
  // POV-Ray's turns that take the assembly, its centre at the origin, into this view
  // as seen from +z: empty for the front view.
  std::string_view turn;
  double centerX = 0, centerY = 0;  // where its box's centre goes
  SheetRect frame;
  double labelY = 0;  // the labels' baseline, centred across the frame
};

struct SheetLayout {
  double width = 0, height = 0;  // what the picture shows
  double unitsPerPixel = 0;
  double textHeight = 0;           // a capital's height, about
  double lineWidth = 0;            // of the frames
  std::array<SheetView, 4> views;  // front, top, left side, iso
  std::string scale;               // "Maßstab 1:2", or empty where none is standard
  double scaleX = 0, scaleY = 0;   // the scale's baseline's left end
};

// What the sheet reckons the placed units and the picture's pixels to be: millimetres,
// shown at 96 pixels per inch.
inline constexpr double kSheetMillimetresPerPixel = 25.4 / 96;

// The sheet for the placed box (CanFit holds) in a picture of width x height pixels.
SheetLayout LayOutSheet(const Extents& placed, int width, int height);

}  // namespace tesslar
