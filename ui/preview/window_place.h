#pragma once
// Where a window opens beside another on the same screen: wholly within the screen's
// free area, beside the other where there is room, else over it, no larger than fits.

#include <QRect>
#include <QSize>

namespace tesslar::ui {

// The frame of a window that wants frame size wanted and needs at least smallest, for one
// whose frame is beside on a screen whose free area is screen: to the right of beside,
// else to its left, at beside's top as far as the screen allows, as wide as the room
// there up to wanted; where neither side has room for smallest, over beside, against the
// screen's edge on the side with more room. Never larger than the screen.
QRect PlaceBeside(const QRect& beside, const QRect& screen, const QSize& wanted,
                  const QSize& smallest);

}  // namespace tesslar::ui
