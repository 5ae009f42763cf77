#pragma once
// Gathers output text in a large buffer and hands it to an OutputFile in big blocks; a
// small output, which never fills one, is written at its commit.

#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>

#include "base/byte_buffer.h"
#include "base/copy_text.h"
#include "tesslar/file_system.h"
#include "write/pov_text.h"

namespace tesslar {

class TextWriter {
 public:
  explicit TextWriter(std::unique_ptr<OutputFile> file);
  TextWriter(const TextWriter&) = delete;
  TextWriter& operator=(const TextWriter&) = delete;

  void Append(std::string_view text) {
    if (text.size() > buffer_.size() - used_) return AppendSlow(text);
    CopyText(buffer_.data() + used_, text.data(), text.size());
    used_ += text.size();
  }
  // A large text made elsewhere: written straight after what is gathered, not copied.
  // Throws FileError.
  void AppendLarge(std::string_view text) {
    if (text.size() < kLargeText) return Append(text);
    Flush();
    file_->Write(text.data(), text.size());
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

  // Writes what is gathered and replaces the target file. Throws FileError.
  void Commit();

 private:
  static constexpr std::size_t kLargeText = std::size_t{64} << 10;
  void AppendSlow(std::string_view text);
  bool MakeRoom(std::size_t size);
  void Flush();

  std::unique_ptr<OutputFile> file_;
  ByteBuffer buffer_;
  std::size_t used_ = 0;
};

}  // namespace tesslar
