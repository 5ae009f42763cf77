#pragma once
// Splits an input file into lines, holding one block of the file at a time.
// A line ends at CR LF, at a lone CR or at a lone LF; the line end is not part of
// the line; a final line without line end counts, a line end at the very end of the
// file yields no further empty line. Memory stays bounded for any line: of a line
// longer than kLongestHeldLine only the words that lie wholly within its first
// kLongestHeldLine bytes are handed out (no keyword line needs more), the rest is
// read past and only counted.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "base/byte_buffer.h"
#include "base/byte_mask.h"
#include "tesslar/file_system.h"

namespace tesslar {

class LineReader {
 public:
  // Every line handed out is followed in memory by at least this many bytes that may
  // be read (their values are of no meaning), so scanners may load whole vectors.
  static constexpr std::size_t kReadablePastLine = 64;
  static constexpr std::size_t kLongestHeldLine = std::size_t{1} << 20;

  explicit LineReader(InputFile& input);

  // The length of the line just handed out as it is in the file: longer than the
  // line for one cut to kLongestHeldLine.
  std::int64_t CountedLength(std::string_view line) const {
    return cut_ ? cutLength_ : static_cast<std::int64_t>(line.size());
  }

  // The next line, valid until the next call; false at the end of the file.
  // Throws FileError when reading fails.
  bool Next(std::string_view& line) {
    // Inline for the common case, a line end among the bytes already in the buffer:
    // calls cost more here than the rest of the work for a line.
    while (windowValid_) {
      std::uint64_t ends = windowEnds_;
      if (begin_ > windowBase_) {
        const std::size_t offset = begin_ - windowBase_;
        ends = offset < kWindow ? ends & (~std::uint64_t{0} << offset) : 0;
      }
      if (ends == 0) {
        if (end_ - windowBase_ <= kWindow) break;  // the data ends in this window
        LoadWindow(windowBase_ + kWindow);
        continue;
      }
      const std::size_t eol = windowBase_ + static_cast<std::size_t>(std::countr_zero(ends));
      std::size_t lineEndSize = 1;
      if (buffer_[eol] == '\r') {
        if (eol + 1 == end_) break;  // is an LF next? only more data can tell
        lineEndSize = buffer_[eol + 1] == '\n' ? 2 : 1;
      }
      line = std::string_view(buffer_.data() + begin_, eol - begin_);
      begin_ = eol + lineEndSize;
      return true;
    }
    return NextSlow(line);
  }

 private:
  bool NextSlow(std::string_view& line);
  static constexpr std::size_t kWindow = 64;

  // Scans the 64 bytes from base, which lies before end_; the slack makes them readable.
  void LoadWindow(std::size_t base) {
    windowBase_ = base;
    windowEnds_ = MatchMask64<'\r', '\n'>(buffer_.data() + base);
    if (end_ - base < kWindow) windowEnds_ &= (std::uint64_t{1} << (end_ - base)) - 1;
    windowValid_ = true;
  }

  // Zeroes the kReadablePastLine bytes after end_, which scanners read.
  void DefineSlack() { std::memset(buffer_.data() + end_, 0, kReadablePastLine); }
  std::size_t FindLineEnd(std::size_t from);
  bool Refill();
  void CutLongLine(std::string_view& line, std::size_t lineEnd);

  InputFile& input_;
  // capacity_ bytes of data and kReadablePastLine more; the kReadablePastLine bytes
  // after end_ are always defined (see DefineSlack), the others there may not be.
  ByteBuffer buffer_;
  std::size_t capacity_;
  std::size_t begin_ = 0;  // start of the unread data
  std::size_t end_ = 0;    // end of the data in the buffer
  bool atEnd_ = false;
  // The line last handed out was cut; then the call after it always takes NextSlow.
  bool cut_ = false;
  std::int64_t cutLength_ = 0;
  // The CRs and LFs of the 64 bytes from windowBase_ as a bit mask (only those before
  // end_), so that a line end is found by a bit scan, not by a loop over its bytes.
  std::size_t windowBase_ = 0;
  std::uint64_t windowEnds_ = 0;
  bool windowValid_ = false;
};

}  // namespace tesslar
