#include "qv/value.hpp"

#include <cmath>
#include <limits>
#include <new>

namespace qv {

namespace {
constexpr double kLargestExactInteger = 9007199254740992.0;  // 2^53
const ClosureRef kNoClosure;
}  // namespace

const std::string Value::kEmptyText;
const ArrayRef Value::kNoArray;

Value::Value(double d) {
  if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) <= kLargestExactInteger) {
    tag_ = Tag::Integer;
    integer_ = static_cast<std::int64_t>(d);
  } else {
    tag_ = Tag::Real;
    real_ = d;
  }
}

Value::Value(ArrayRef a) {
  if (!a) return;
  new (&array_) ArrayRef(std::move(a));
  tag_ = Tag::Array;
}

Value::Value(ClosureRef c) {
  if (!c) return;
  new (&closure_) ClosureRef(std::move(c));
  tag_ = Tag::Closure;
}

// Called on a value that holds nothing to free.
void Value::copy_from(const Value& other) {
  switch (other.tag_) {
    case Tag::Text: new (&text_) std::string(other.text_); break;
    case Tag::Array: new (&array_) ArrayRef(other.array_); break;
    case Tag::Closure: new (&closure_) ClosureRef(other.closure_); break;
    default: word_ = other.word_; break;
  }
  tag_ = other.tag_;
}

// Called on a value that holds nothing to free; `other` is left nil.
void Value::move_from(Value&& other) noexcept {
  switch (other.tag_) {
    case Tag::Text:
      new (&text_) std::string(std::move(other.text_));
      other.text_.~basic_string();
      break;
    case Tag::Array:
      new (&array_) ArrayRef(std::move(other.array_));
      other.array_.~ArrayRef();
      break;
    case Tag::Closure:
      new (&closure_) ClosureRef(std::move(other.closure_));
      other.closure_.~ClosureRef();
      break;
    default: word_ = other.word_; break;
  }
  tag_ = other.tag_;
  other.tag_ = Tag::Nil;
  other.word_ = 0;
}

void Value::destroy() noexcept {
  switch (tag_) {
    case Tag::Text: text_.~basic_string(); break;
    case Tag::Array: array_.~ArrayRef(); break;
    case Tag::Closure: closure_.~ClosureRef(); break;
    default: break;
  }
  tag_ = Tag::Nil;
  word_ = 0;
}

std::int64_t Value::truncated_fraction() const {
  if (tag_ == Tag::Real) {
    const double d = real_;
    if (!std::isfinite(d)) return 0;
    constexpr double kMax = static_cast<double>(std::numeric_limits<std::int64_t>::max());
    if (std::fabs(d) >= kMax) return d < 0 ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max();
    return static_cast<std::int64_t>(d);
  }
  return 0;
}

const ClosureRef& Value::closure() const { return tag_ == Tag::Closure ? closure_ : kNoClosure; }

char Value::type_code() const {
  switch (kind()) {
    case Kind::Text: return 'C';
    case Kind::Number: return 'N';
    case Kind::Logical: return 'L';
    case Kind::Date: return 'D';
    case Kind::Array: return 'A';
    case Kind::Closure: return 'B';
    case Kind::Nil: break;
  }
  return 'U';
}

bool Value::identical(const Value& other) const {
  if (kind() != other.kind()) return false;
  switch (kind()) {
    case Kind::Nil: return true;
    case Kind::Logical: return logical() == other.logical();
    case Kind::Number:
      if (is_integer() && other.is_integer()) return integer() == other.integer();
      return number() == other.number();
    case Kind::Text: return text() == other.text();
    case Kind::Date: return date() == other.date();
    case Kind::Array: return array() == other.array();
    case Kind::Closure: return closure() == other.closure();
  }
  return false;
}

namespace {

// Moves the arrays that only `items` holds onto `pending`; what they hold is freed later by the
// caller's loop instead of by a nested destructor. Without memory for the work list an array
// stays where it is and is freed by its own destructor, which goes on in the same way.
void take_sole_children(std::vector<Value>& items, std::vector<ArrayRef>& pending) noexcept {
  for (Value& v : items) {
    ArrayRef* child = v.array_slot_for_release();
    if (!child || child->use_count() != 1) continue;
    try {
      pending.push_back(std::move(*child));
    } catch (const std::bad_alloc&) {
      return;
    }
  }
}

}  // namespace

Array::~Array() {
  std::vector<ArrayRef> pending;
  take_sole_children(items_, pending);
  while (!pending.empty()) {
    ArrayRef last = std::move(pending.back());
    pending.pop_back();
    take_sole_children(last->items_, pending);
    // `last` goes here with no array left that only it holds.
  }
}

}  // namespace qv
