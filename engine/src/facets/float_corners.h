#pragma once
// A facet's corners as a front end draws them: floats, kept only where all nine are
// finite, as a corner beyond the range of a double, or of a float, has no place to be
// drawn at.

#include <array>
#include <cmath>
#include <cstddef>

namespace tesslar {

// The corners of values (x, y, z of each corner) as floats; false when one is not finite.
inline bool FloatCorners(const std::array<double, 9>& values, std::array<float, 9>& corners) {
  for (std::size_t i = 0; i < corners.size(); ++i) {
    corners[i] = static_cast<float>(values[i]);
    if (!std::isfinite(corners[i])) return false;
  }
  return true;
}

}  // namespace tesslar
