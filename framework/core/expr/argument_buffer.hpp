#pragma once
// The evaluated arguments of one call: a few inline, more on the heap, so the usual
// call with up to four arguments allocates nothing.

#include <array>
#include <cstddef>
#include <vector>

#include "qv/value.hpp"

namespace qv::expr {

class ArgumentBuffer {
 public:
  static constexpr std::size_t kInline = 4;

  explicit ArgumentBuffer(std::size_t count) : count_(count) {
    if (count > kInline) heap_.resize(count);
  }
  ArgumentBuffer(const ArgumentBuffer&) = delete;
  ArgumentBuffer& operator=(const ArgumentBuffer&) = delete;

  Value& operator[](std::size_t i) { return count_ > kInline ? heap_[i] : inline_[i]; }
  Args args() const { return count_ > kInline ? Args(heap_) : Args(inline_.data(), count_); }

 private:
  std::size_t count_;
  std::array<Value, kInline> inline_;
  std::vector<Value> heap_;
};

}  // namespace qv::expr
