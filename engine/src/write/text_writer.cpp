/*
 * Gathers text in a buffer of 1 MiB (1 << 20 bytes) and hands it to the output file in order, when
 * room runs out or on Commit.
 */
#include "write/text_writer.h"

#include <cstring>
#include <utility>

namespace tesslar {

namespace {
constexpr std::size_t kBufferSize = std::size_t{1} << 20;
}

TextWriter::TextWriter(std::unique_ptr<OutputFile> file)
    : file_(std::move(file)), buffer_(kBufferSize) {}

void TextWriter::Flush() {
  if (used_ == 0) return;
  file_->Write(buffer_.data(), used_);
  used_ = 0;
}

bool TextWriter::MakeRoom(std::size_t size) {
  Flush();
  return size <= buffer_.size();
}

void TextWriter::AppendSlow(std::string_view text) {
  // MakeRoom has already flushed the earlier text, so writing directly keeps the order.
  if (!MakeRoom(text.size())) {
    file_->Write(text.data(), text.size());  // too big to gather: straight through
    return;
  }
  std::memcpy(buffer_.data() + used_, text.data(), text.size());
  used_ += text.size();
}

void TextWriter::Commit() {
  // Without this the text still in the buffer would be missing from the committed file.
  Flush();
  file_->Commit();
}

}  // namespace tesslar
