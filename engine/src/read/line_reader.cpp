#include "read/line_reader.h"

#include <algorithm>
#include <cstring>

namespace tesslar {

namespace {
constexpr std::size_t kBlockSize = std::size_t{1} << 18;
}  // namespace

LineReader::LineReader(InputFile& input)
    : input_(input), buffer_(kBlockSize + kReadablePastLine), capacity_(kBlockSize) {
  DefineSlack();
}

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
  if (end_ == capacity_) {  // one very long line: NextSlow cuts it at the largest size
    capacity_ *= 2;
    buffer_.Grow(capacity_ + kReadablePastLine, end_);
  }
  const std::size_t got = input_.Read(buffer_.data() + end_, capacity_ - end_);
  if (got == 0) {
    atEnd_ = true;
    DefineSlack();
    return false;
  }
  end_ += got;
  DefineSlack();
  return true;
}

// The buffer holds a line of at least kLongestHeldLine bytes from its start, up to
// lineEnd: its line end, or end_ when that is still to come. Keeps the words that end
// before about kLongestHeldLine bytes, reads on to the line end, counting, and leaves
// what follows the line end behind the kept part.
void LineReader::CutLongLine(std::string_view& line, std::size_t lineEnd) {
  // Room behind the kept part for reading on: the words kept end before limit.
  const std::size_t limit =
      std::min({lineEnd, kLongestHeldLine, capacity_ - (std::size_t{1} << 16)});
  std::size_t held = limit;
  while (held > 0 && buffer_[held - 1] != ' ' && buffer_[held - 1] != '\t') --held;
  std::int64_t length = static_cast<std::int64_t>(lineEnd);
  const std::size_t readFrom = held;
  std::size_t tail = lineEnd;  // where the line end is
  while (lineEnd == end_) {
    const std::size_t got = input_.Read(buffer_.data() + readFrom, capacity_ - readFrom);
    if (got == 0) {
      atEnd_ = true;
      end_ = tail = readFrom;
      break;
    }
    const char* const from = buffer_.data() + readFrom;
    const char* const stop = from + got;
    const char* const eol = std::find_if(from, stop, [](char c) { return c == '\r' || c == '\n'; });
    if (eol == stop) {
      length += static_cast<std::int64_t>(got);
      continue;
    }
    tail = static_cast<std::size_t>(eol - buffer_.data());
    length += static_cast<std::int64_t>(tail - readFrom);
    end_ = readFrom + got;
    break;
  }
  // The data from the line end on moves right behind the kept part.
  const std::size_t rest = end_ - tail;
  std::memmove(buffer_.data() + held, buffer_.data() + tail, rest);
  begin_ = held;
  end_ = held + rest;
  if (begin_ < end_ && buffer_[begin_] == '\r') {
    if (begin_ + 1 == end_ && !atEnd_) {  // is an LF next? one more read tells
      const std::size_t got = input_.Read(buffer_.data() + end_, capacity_ - end_);
      if (got == 0) atEnd_ = true;
      end_ += got;
    }
    begin_ += begin_ + 1 < end_ && buffer_[begin_ + 1] == '\n' ? 2u : 1u;
  } else if (begin_ < end_) {
    ++begin_;  // a lone LF
  }
  DefineSlack();
  windowValid_ = false;
  line = std::string_view(buffer_.data(), held);
  cut_ = true;
  cutLength_ = length;
}

bool LineReader::NextSlow(std::string_view& line) {
  cut_ = false;
  std::size_t from = begin_;  // [begin_, from) is known to hold no line end
  for (;;) {
    const std::size_t eol = FindLineEnd(from);
    if (eol < end_) {
      std::size_t lineEndSize = 1;
      if (buffer_[eol] == '\r') {
        if (eol + 1 == end_ && !atEnd_ && begin_ == 0 && end_ == capacity_ &&
            eol >= kLongestHeldLine) {
          CutLongLine(line, eol);  // Refill would have to grow the buffer further
          return true;
        }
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
    if (begin_ == 0 && end_ >= kLongestHeldLine && !atEnd_) {
      CutLongLine(line, end_);
      return true;
    }
    if (atEnd_ || !Refill()) {
      if (begin_ == end_) return false;
      line = std::string_view(buffer_.data() + begin_, end_ - begin_);
      begin_ = end_;
      return true;
    }
  }
}

}  // namespace tesslar
