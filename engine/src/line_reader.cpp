#include "line_reader.h"

#include <cstring>

namespace tesslar {

namespace {
constexpr std::size_t kBlockSize = std::size_t{1} << 18;
}  // namespace

LineReader::LineReader(InputFile& input)
    : input_(input), buffer_(kBlockSize + kReadablePastLine), capacity_(kBlockSize) {}

// The first CR or LF in [from, end_), or end_.
std::size_t LineReader::FindLineEnd(std::size_t from) {
  if (from >= end_) return end_;
  if (!windowValid_ || from < windowBase_ || from - windowBase_ >= kWindow) LoadWindow(from);
  std::uint64_t ends = windowEnds_ & (~std::uint64_t{0} << (from - windowBase_));
  while (ends == 0) {
    if (end_ - windowBase_ <= kWindow) return end_;
    LoadWindow(windowBase_ + kWindow);
    ends = windowEnds_;
  }
  return windowBase_ + static_cast<std::size_t>(std::countr_zero(ends));
}

// Moves the unread data to the front and reads more behind it; false at the end of file.
bool LineReader::Refill() {
  windowValid_ = false;  // the data moves, and more comes behind it
  const std::size_t pending = end_ - begin_;
  if (begin_ > 0) {
    std::memmove(buffer_.data(), buffer_.data() + begin_, pending);
    begin_ = 0;
    end_ = pending;
  }
  if (end_ == capacity_) {  // one very long line
    capacity_ *= 2;
    buffer_.resize(capacity_ + kReadablePastLine);
  }
  const std::size_t got = input_.Read(buffer_.data() + end_, capacity_ - end_);
  if (got == 0) {
    atEnd_ = true;
    return false;
  }
  end_ += got;
  return true;
}

bool LineReader::NextSlow(std::string_view& line) {
  std::size_t from = begin_;  // [begin_, from) is known to hold no line end
  for (;;) {
    const std::size_t eol = FindLineEnd(from);
    if (eol < end_) {
      std::size_t lineEndSize = 1;
      if (buffer_[eol] == '\r') {
        if (eol + 1 == end_ && !atEnd_) {  // is an LF next? Refill moves the data
          from = eol - begin_;
          Refill();
          continue;
        }
        if (eol + 1 < end_ && buffer_[eol + 1] == '\n') lineEndSize = 2;
      }
      line = std::string_view(buffer_.data() + begin_, eol - begin_);
      begin_ = eol + lineEndSize;
      return true;
    }
    from = end_ - begin_;
    if (atEnd_ || !Refill()) {
      if (begin_ == end_) return false;
      line = std::string_view(buffer_.data() + begin_, end_ - begin_);
      begin_ = end_;
      return true;
    }
  }
}

}  // namespace tesslar
