#pragma once
// A block of bytes that starts undefined: the reader's and the writers' buffers are
// written before they are read, and zeroing one for each file would cost more than a
// small file's whole conversion.

#include <cstddef>
#include <cstring>
#include <memory>

namespace tesslar {

class ByteBuffer {
 public:
  explicit ByteBuffer(std::size_t size)
      : data_(std::make_unique_for_overwrite<char[]>(size)), size_(size) {}

  char* data() { return data_.get(); }
  const char* data() const { return data_.get(); }
  std::size_t size() const { return size_; }
  char& operator[](std::size_t i) { return data_[i]; }
  char operator[](std::size_t i) const { return data_[i]; }

  // Grows to size bytes, of which the first kept stay as they were.
  void Grow(std::size_t size, std::size_t kept) {
    auto grown = std::make_unique_for_overwrite<char[]>(size);
    std::memcpy(grown.get(), data_.get(), kept);
    data_ = std::move(grown);
    size_ = size;
  }

 private:
  std::unique_ptr<char[]> data_;
  std::size_t size_;
};

}  // namespace tesslar
