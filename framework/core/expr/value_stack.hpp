#pragma once
// The interpreter's stack of frame slots. Frames come and go on every call, so entering one is a
// capacity check and a store per slot, and leaving one frees only what its slots hold; the
// storage itself grows by doubling and is kept.

#include <cstddef>
#include <new>

#include "qv/value.hpp"

namespace qv::expr {

class ValueStack {
 public:
  ValueStack() = default;
  ~ValueStack();
  ValueStack(const ValueStack&) = delete;
  ValueStack& operator=(const ValueStack&) = delete;

  std::size_t size() const { return size_; }
  Value& operator[](std::size_t i) { return data_[i]; }
  // A reference into the stack stays valid until the next push: growing may move the slots.
  void push_nils(std::size_t count) {
    if (capacity_ - size_ < count) grow(count);
    for (std::size_t i = 0; i < count; ++i) new (&data_[size_ + i]) Value();
    size_ += count;
  }
  void shrink_to(std::size_t size) {
    while (size_ > size) data_[--size_].~Value();
  }

 private:
  void grow(std::size_t count);

  Value* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

}  // namespace qv::expr
