/*
 * Works out a window's frame by arithmetic alone, cutting each size to its room before placing it.
 */
#include "window_place.h"

#include <algorithm>

namespace tesslar::ui {

namespace {

// Between two windows side by side.
constexpr int kGap = 8;

}  // namespace

QRect PlaceBeside(const QRect& beside, const QRect& screen, const QSize& wanted,
                  const QSize& smallest) {
  const int height = std::min(wanted.height(), screen.height());
  // QRect's bottom() is the last row inside, hence the + 1; the height cut above keeps clamp's
  // bounds in order.
  const int top = std::clamp(beside.top(), screen.top(), screen.bottom() + 1 - height);
  // With screen.right() 1919 and beside.right() 999 this gives 912, columns 1008 to 1919.
  const int right = screen.right() - beside.right() - kGap;  // room to the right
  const int left = beside.left() - screen.left() - kGap;     // and to the left
  const int least = std::min(smallest.width(), screen.width());
  if (right >= least) {
    return {beside.right() + 1 + kGap, top, std::min(wanted.width(), right), height};
  }
  if (left >= least) {
    const int width = std::min(wanted.width(), left);
    return {beside.left() - kGap - width, top, width, height};
  }
  const int width = std::min(wanted.width(), screen.width());
  // Equal room picks the right edge.
  const int x = right >= left ? screen.right() + 1 - width : screen.left();
  return {x, top, width, height};
}

}  // namespace tesslar::ui
