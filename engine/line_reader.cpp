#include "line_reader.h"

#include <algorithm>
#include <cstring>

namespace tesslar {

namespace {

constexpr std::size_t kBlockSize = std::size_t{1} << 18;

std::size_t Find(const std::vector<char>& buffer, std::size_t from, std::size_t end, char c) {
  const void* hit = std::memchr(buffer.data() + from, c, end - from);
  return hit == nullptr ? end : static_cast<std::size_t>(static_cast<const char*>(hit) - buffer.data());
}

}  // namespace

LineReader::LineReader(InputFile& input) : input_(input), buffer_(kBlockSize) {}

std::size_t LineReader::FindLineEnd() {
  if (nextCr_ < begin_) nextCr_ = Find(buffer_, begin_, end_, '\r');
  if (nextLf_ < begin_) nextLf_ = Find(buffer_, begin_, end_, '\n');
  return std::min(nextCr_, nextLf_);
}

// Moves the unread data to the front and reads more behind it; false at the end of file.
bool LineReader::Refill() {
  const std::size_t pending = end_ - begin_;
  if (begin_ > 0) {
    std::memmove(buffer_.data(), buffer_.data() + begin_, pending);
    // The data scanned so far held no line end (or only a CR at its very end).
    nextCr_ = nextCr_ - begin_;
    nextLf_ = nextLf_ - begin_;
    begin_ = 0;
    end_ = pending;
  }
  if (end_ == buffer_.size()) buffer_.resize(buffer_.size() * 2);  // one very long line
  const std::size_t got = input_.Read(buffer_.data() + end_, buffer_.size() - end_);
  if (got == 0) {
    atEnd_ = true;
    return false;
  }
  // A "none found" mark at the old end must be searched again in the new data.
  const std::size_t oldEnd = end_;
  end_ += got;
  if (nextCr_ == oldEnd) nextCr_ = Find(buffer_, oldEnd, end_, '\r');
  if (nextLf_ == oldEnd) nextLf_ = Find(buffer_, oldEnd, end_, '\n');
  return true;
}

bool LineReader::Next(std::string_view& line) {
  for (;;) {
    const std::size_t eol = FindLineEnd();
    if (eol < end_) {
      std::size_t lineEndSize = 1;
      if (buffer_[eol] == '\r') {
        if (eol + 1 == end_ && !atEnd_) {  // is an LF next? Refill moves the data
          Refill();
          continue;
        }
        if (eol + 1 < end_ && buffer_[eol + 1] == '\n') lineEndSize = 2;
      }
      line = std::string_view(buffer_.data() + begin_, eol - begin_);
      begin_ = eol + lineEndSize;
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
