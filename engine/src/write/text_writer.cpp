#include "write/text_writer.h"

#include <algorithm>

namespace tesslar {

namespace {
constexpr std::size_t kBufferSize = std::size_t{1} << 20;
}

TextWriter::TextWriter(std::unique_ptr<OutputFile> file)
    : file_(std::move(file)), buffer_(kBufferSize) {}

void TextWriter::Flush() {
  const bool holding = heldFrom_ != kNotHolding;
  const std::size_t ready = holding ? heldFrom_ : used_;
  if (ready > 0) file_->Write(buffer_.data(), ready);
  if (!holding) {
    used_ = 0;
    return;
  }
  std::memmove(buffer_.data(), buffer_.data() + ready, used_ - ready);
  used_ -= ready;
  heldFrom_ = 0;
}

bool TextWriter::MakeRoom(std::size_t size) {
  Flush();
  if (size <= buffer_.size() - used_) return true;
  if (heldFrom_ == kNotHolding) return false;
  buffer_.resize(std::max(2 * buffer_.size(), used_ + size));
  return true;
}

void TextWriter::AppendSlow(std::string_view text) {
  if (!MakeRoom(text.size())) {
    file_->Write(text.data(), text.size());  // too big to gather: straight through
    return;
  }
  std::memcpy(buffer_.data() + used_, text.data(), text.size());
  used_ += text.size();
}

void TextWriter::Commit() {
  Release();
  Flush();
  file_->Commit();
}

}  // namespace tesslar
