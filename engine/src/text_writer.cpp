/*
 * Gathers text in a fixed buffer, so that the file gets few large writes, and empties it before
 * the file commits.
 */
#include "text_writer.h"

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

void TextWriter::AppendSlow(std::string_view text) {
  // Older text goes out first, to keep the order of the appends.
  Flush();
  if (text.size() >= buffer_.size()) {
    file_->Write(text.data(), text.size());  // too big to gather: straight through
    return;
  }
  std::memcpy(buffer_.data(), text.data(), text.size());
  used_ = text.size();
}

bool TextWriter::MakeRoom(std::size_t size) {
  Flush();
  // False when even the emptied buffer is too small.
  return size <= buffer_.size();
}

void TextWriter::Commit() {
  Flush();
  file_->Commit();
}

}  // namespace tesslar
