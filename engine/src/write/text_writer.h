#pragma once
// Gathers output text in a large buffer and hands it to an OutputFile in big blocks;
// the latest text can be held back until it is known to be wanted.

#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "tesslar/file_system.h"
#include "write/pov_text.h"

namespace tesslar {

// Copies size bytes like memcpy, without a call for the short texts the output is
// made of: two fixed-size copies that may overlap cover every size up to 32.
inline void CopyText(char* to, const char* from, std::size_t size) {
  if (size >= 16) {
    if (size > 32) {
      std::memcpy(to, from, size);
      return;
    }
    std::memcpy(to, from, 16);
    std::memcpy(to + size - 16, from + size - 16, 16);
  } else if (size >= 8) {
    std::memcpy(to, from, 8);
    std::memcpy(to + size - 8, from + size - 8, 8);
  } else if (size >= 4) {
    std::memcpy(to, from, 4);
    std::memcpy(to + size - 4, from + size - 4, 4);
  } else if (size > 0) {
    to[0] = from[0];
    to[size / 2] = from[size / 2];
    to[size - 1] = from[size - 1];
  }
}

class TextWriter {
 public:
  explicit TextWriter(std::unique_ptr<OutputFile> file);

  void Append(std::string_view text) {
    if (text.size() > buffer_.size() - used_) return AppendSlow(text);
    CopyText(buffer_.data() + used_, text.data(), text.size());
    used_ += text.size();
  }
  void AppendLine(std::string_view text) {
    Append(text);
    Append(kLineEnd);
  }

  // Room for size more bytes at the end of the gathered text, for the caller to fill
  // at once; flushes first when needed. nullptr when size is larger than the buffer.
  // Throws FileError.
  char* Extend(std::size_t size) {
    if (size > buffer_.size() - used_ && !MakeRoom(size)) return nullptr;
    char* const at = buffer_.data() + used_;
    used_ += size;
    return at;
  }

  // Text appended from now on is held in memory until Release, which lets it go out
  // with the rest, or TakeBack, which drops it as if it had never been appended. The
  // buffer grows when held text fills it.
  void Hold() { heldFrom_ = used_; }
  void Release() { heldFrom_ = kNotHolding; }
  // The held text (empty when nothing is held); valid until more is appended.
  std::string_view Held() const {
    if (heldFrom_ == kNotHolding) return {};
    return {buffer_.data() + heldFrom_, used_ - heldFrom_};
  }
  void TakeBack() {
    used_ = heldFrom_;
    heldFrom_ = kNotHolding;
  }

  // Writes what is gathered and replaces the target file. Throws FileError.
  void Commit();

 private:
  static constexpr std::size_t kNotHolding = ~std::size_t{0};

  void AppendSlow(std::string_view text);
  bool MakeRoom(std::size_t size);
  void Flush();

  std::unique_ptr<OutputFile> file_;
  std::vector<char> buffer_;
  std::size_t used_ = 0;
  std::size_t heldFrom_ = kNotHolding;  // where held text starts in the buffer
};

}  // namespace tesslar
