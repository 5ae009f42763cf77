#pragma once
// A growing array of trivially copyable elements that grows through realloc: the C
// library can then move a large block by remapping its pages, where std::vector would
// copy every byte to new memory, and the indexed meshes of large solids grow so.

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>

namespace tesslar {

template <typename T>
class PodVector {
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

 public:
  PodVector() = default;
  ~PodVector() { std::free(data_); }
  PodVector(const PodVector&) = delete;
  PodVector& operator=(const PodVector&) = delete;
  PodVector(PodVector&& other) noexcept { Swap(other); }
  PodVector& operator=(PodVector&& other) noexcept {
    Swap(other);
    return *this;
  }

  void push_back(const T& value) {
    if (size_ == capacity_) Grow();
    data_[size_++] = value;
  }
  // Appends count elements from first (which lies elsewhere).
  void Append(const T* first, std::size_t count) {
    const std::size_t at = size_;
    Resize(size_ + count);
    if (count != 0) std::memcpy(static_cast<void*>(data_ + at), first, count * sizeof(T));
  }
  // Grows or shrinks to size elements; those added are left unset.
  void Resize(std::size_t size) {
    if (size > capacity_) Reserve(std::max(size, 2 * capacity_));
    size_ = size;
  }
  T& operator[](std::size_t i) { return data_[i]; }
  T* data() { return data_; }
  const T& operator[](std::size_t i) const { return data_[i]; }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const T* data() const { return data_; }
  const T* begin() const { return data_; }
  const T* end() const { return data_ + size_; }
  void Swap(PodVector& other) noexcept {
    std::swap(data_, other.data_);
    std::swap(size_, other.size_);
    std::swap(capacity_, other.capacity_);
  }
  // Forgets the elements and gives the memory back.
  void clear() {
    std::free(data_);
    data_ = nullptr;
    size_ = capacity_ = 0;
  }

 private:
  void Grow() { Reserve(capacity_ == 0 ? 1024 : 2 * capacity_); }
  void Reserve(std::size_t capacity) {
    void* const grown = std::realloc(static_cast<void*>(data_), capacity * sizeof(T));
    if (grown == nullptr) throw std::bad_alloc();
    data_ = static_cast<T*>(grown);
    capacity_ = capacity;
  }

  T* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

}  // namespace tesslar
