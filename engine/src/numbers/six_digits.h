#pragma once
// A double in the general form with six significant digits, as std::to_chars writes it
// (std::chars_format::general, precision 6), for the components of unit vectors: those
// from 0.0001 to 1 are rounded with one exact scaling instead of the library's exact
// general conversion, which costs several times more; any other value, and one that
// lies too near a tie for the scaling to decide, is left to std::to_chars.

#include <charconv>
#include <cstdint>

namespace tesslar {

// Writes value at out, which must hold 32 characters; returns the end of the text.
inline char* WriteSixDigits(char* out, double value) {
  const double magnitude = value < 0 ? -value : value;
  // The bounds are the doubles nearest their powers of ten, each a little above its
  // power: a magnitude below one is below the power itself.
  if (magnitude >= 1e-4 && magnitude < 1.0) {
    int leading;   // the power of ten of the first digit
    double scale;  // up to six digits before the point
    if (magnitude >= 1e-1) {
      leading = -1;
      scale = 1e6;
    } else if (magnitude >= 1e-2) {
      leading = -2;
      scale = 1e7;
    } else if (magnitude >= 1e-3) {
      leading = -3;
      scale = 1e8;
    } else {
      leading = -4;
      scale = 1e9;
    }
    // Exact but for one rounding, far below the margin from a tie that is asked for.
    const double scaled = magnitude * scale;
    const auto whole = static_cast<std::uint64_t>(scaled);
    const double fraction = scaled - static_cast<double>(whole);
    if (fraction < 0.5 - 1e-6 || fraction > 0.5 + 1e-6) {
      std::uint64_t digits = whole + (fraction > 0.5 ? 1 : 0);
      if (digits == 1000000) {  // rounded up to the next power
        digits = 100000;
        ++leading;
      }
      if (leading == 0) {  // 1
        if (value < 0) *out++ = '-';
        *out++ = '1';
        return out;
      }
      int count = 6;
      while (digits % 10 == 0) {
        digits /= 10;
        --count;
      }
      if (value < 0) *out++ = '-';
      *out++ = '0';
      *out++ = '.';
      for (int i = 0; i < -leading - 1; ++i) *out++ = '0';
      for (int i = count - 1; i >= 0; --i) {
        out[i] = static_cast<char>('0' + digits % 10);
        digits /= 10;
      }
      return out + count;
    }
  }
  return std::to_chars(out, out + 32, value, std::chars_format::general, 6).ptr;
}

}  // namespace tesslar
