#pragma once
// The evaluated arguments of one call: a few inline, more on the heap, so the usual
// call with up to four arguments allocates nothing. Only the arguments given are made: a call
// costs what it passes.

#include <cstddef>
#include <memory>
#include <new>

#include "qv/value.hpp"

namespace qv::expr {

class ArgumentBuffer {
 public:
  static constexpr std::size_t kInline = 4;

  explicit ArgumentBuffer(std::size_t count)
      : count_(count), values_(count > kInline ? std::allocator<Value>().allocate(count) : inline_values()) {
    for (std::size_t i = 0; i < count_; ++i) new (&values_[i]) Value();
  }
  ~ArgumentBuffer() {
    for (std::size_t i = 0; i < count_; ++i) values_[i].~Value();
    if (count_ > kInline) std::allocator<Value>().deallocate(values_, count_);
  }
  ArgumentBuffer(const ArgumentBuffer&) = delete;
  ArgumentBuffer& operator=(const ArgumentBuffer&) = delete;

  Value& operator[](std::size_t i) { return values_[i]; }
  Args args() const { return Args(values_, count_); }

 private:
  Value* inline_values() { return std::launder(reinterpret_cast<Value*>(inline_)); }

  std::size_t count_;
  alignas(Value) unsigned char inline_[kInline * sizeof(Value)];
  Value* values_;
};

}  // namespace qv::expr
