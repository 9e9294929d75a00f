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
  if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) <= kLargestExactInteger)
    data_ = static_cast<std::int64_t>(d);
  else
    data_ = d;
}

Value::Value(ArrayRef a) {
  if (a) data_ = std::move(a);
}

Value::Value(ClosureRef c) {
  if (c) data_ = std::move(c);
}

double Value::number() const {
  if (auto i = std::get_if<std::int64_t>(&data_)) return static_cast<double>(*i);
  if (auto d = std::get_if<double>(&data_)) return *d;
  return 0.0;
}

std::int64_t Value::truncated_fraction() const {
  if (auto d = std::get_if<double>(&data_)) {
    if (!std::isfinite(*d)) return 0;
    constexpr double kMax = static_cast<double>(std::numeric_limits<std::int64_t>::max());
    if (std::fabs(*d) >= kMax) return *d < 0 ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max();
    return static_cast<std::int64_t>(*d);
  }
  return 0;
}

Date Value::date() const {
  const Date* d = std::get_if<Date>(&data_);
  return d ? *d : Date{};
}

const ClosureRef& Value::closure() const {
  const ClosureRef* c = std::get_if<ClosureRef>(&data_);
  return c ? *c : kNoClosure;
}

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
