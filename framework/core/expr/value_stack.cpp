#include "value_stack.hpp"

#include <algorithm>
#include <memory>

namespace qv::expr {

namespace {
// Room for a few dozen ordinary frames before the first move.
constexpr std::size_t kFirstCapacity = 256;
}  // namespace

ValueStack::~ValueStack() {
  shrink_to(0);
  std::allocator<Value>().deallocate(data_, capacity_);
}

void ValueStack::grow(std::size_t count) {
  const std::size_t capacity = std::max({kFirstCapacity, capacity_ * 2, size_ + count});
  Value* data = std::allocator<Value>().allocate(capacity);
  for (std::size_t i = 0; i < size_; ++i) {
    new (&data[i]) Value(std::move(data_[i]));
    data_[i].~Value();
  }
  std::allocator<Value>().deallocate(data_, capacity_);
  data_ = data;
  capacity_ = capacity;
}

}  // namespace qv::expr
