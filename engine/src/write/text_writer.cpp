/*
 * Writes gathered text in order through two buffers that trade places: Flush waits for the block
 * in writing, then sends the full one off, and Commit waits once more before it writes the rest
 * itself.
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

TextWriter::~TextWriter() { writing_.WaitQuietly(); }

void TextWriter::Flush() {
  writing_.Wait();  // the spare buffer is free again, and an error before shows here
  if (used_ == 0) return;
  if (!spare_) spare_.emplace(kBufferSize);
  // After the swap the full block is in spare_, which must stay untouched until writing_ is done.
  std::swap(buffer_, *spare_);
  writing_ = BackgroundIo::Run(
      [file = file_.get(), data = spare_->data(), size = used_] { file->Write(data, size); });
  used_ = 0;
}

bool TextWriter::MakeRoom(std::size_t size) {
  Flush();
  return size <= buffer_.size();
}

void TextWriter::AppendSlow(std::string_view text) {
  if (!MakeRoom(text.size())) {
    // MakeRoom may just have started a block, which must reach the file before this text.
    writing_.Wait();
    file_->Write(text.data(), text.size());  // too big to gather: straight through
    return;
  }
  std::memcpy(buffer_.data() + used_, text.data(), text.size());
  used_ += text.size();
}

BackgroundIo::Pending TextWriter::AppendInPlace(std::string_view text) {
  Flush();
  return BackgroundIo::Run([file = file_.get(), text] { file->Write(text.data(), text.size()); });
}

void TextWriter::Commit() {
  writing_.Wait();
  if (used_ > 0) file_->Write(buffer_.data(), used_);
  used_ = 0;
  file_->Commit();
}

}  // namespace tesslar
