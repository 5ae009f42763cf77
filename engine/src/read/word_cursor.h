#pragma once
// Takes the words of one line off its front, one at a time: words are separated by
// runs of blanks and tabs. It works on a bit mask of the blanks of 64 bytes at a time,
// so that finding a word's start and end costs a few instructions and no branch per
// byte.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/byte_mask.h"

namespace tesslar {

class WordCursor {
 public:
  // The line must be followed in memory by kReadablePast bytes that may be read, as
  // LineReader's lines are: windows are loaded whole, with no care for where the line
  // ends.
  static constexpr std::size_t kReadablePast = 64;

  explicit WordCursor(std::string_view line) : line_(line) { Load(0); }

  // The next word, pointing into the line; empty when the line holds no more. Inlined
  // always: a call costs more than the work.
  [[gnu::always_inline]] std::string_view Next() {
    while (~blanks_ == 0) {  // nothing but blanks left in this window
      if (base_ + kWindow >= line_.size()) return {line_.data() + line_.size(), 0};
      Load(base_ + kWindow);
    }
    const int start = std::countr_zero(~blanks_);
    const std::size_t wordStart = base_ + static_cast<std::size_t>(start);
    // Blanks at or after the word's start; bits below it are blanks or consumed.
    std::uint64_t after = blanks_ & (~std::uint64_t{0} << start);
    while (after == 0) {  // the word runs on into the next window
      Load(base_ + kWindow);
      after = blanks_;
    }
    const int stop = std::countr_zero(after);
    blanks_ |= (std::uint64_t{1} << stop) - 1;  // the word is consumed
    const std::size_t wordEnd = base_ + static_cast<std::size_t>(stop);
    return {line_.data() + wordStart, wordEnd - wordStart};
  }

 private:
  static constexpr std::size_t kWindow = 64;  // bytes, one bit each in blanks_

  // Bit i set when byte base + i is a blank or lies past the line's end.
  [[gnu::always_inline]] void Load(std::size_t base) {
    base_ = base;
    blanks_ = MatchMask64<' ', '\t'>(line_.data() + base);
    const std::size_t inLine = line_.size() - base;  // Load is never called past the end
    if (inLine < kWindow) blanks_ |= ~std::uint64_t{0} << inLine;
  }

  std::string_view line_;
  std::size_t base_ = 0;      // offset of the window in the line
  std::uint64_t blanks_ = 0;  // blank, consumed or past-the-end bytes of the window
};

}  // namespace tesslar
