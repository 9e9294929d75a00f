// ASCAN AEVAL ASORT: built-ins that go over a range of an array's elements, comparing them or
// handing them to a code block. A block may change the array it is given, so every step checks
// the position is still there and never holds a reference into the array across a call.
#include <algorithm>
#include <array>
#include <vector>

#include "builtin_library.hpp"
#include "operators.hpp"
#include "qv/runtime.hpp"

namespace qv::expr {

namespace {

constexpr Builtin kAscan{"ASCAN", 2039};
constexpr Builtin kAeval{"AEVAL", 2017};
constexpr Builtin kAsort{"ASORT", 2040};

Value call_block(Runtime& rt, const Value& block, Value first, Value second) {
  const std::array<Value, 2> args{std::move(first), std::move(second)};
  return block.closure()->call(rt, Args(args));
}

// The language's `=`: a text matches one it begins with, arrays and blocks only themselves, NIL
// only NIL. Values of different kinds do not match rather than fail.
bool scan_match(Runtime& rt, const Value& item, const Value& wanted) {
  if (item.is_nil() || wanted.is_nil()) return item.is_nil() && wanted.is_nil();
  if (item.kind() != wanted.kind()) return false;
  return apply_binary(rt, Operator::Equal, item, wanted).logical();
}

// ASCAN(array, value-or-block[, start[, count]]): the first position whose element matches the
// value, or for which the block (given the element and its position) answers .T.; 0 when none does.
Value ascan(Runtime& rt, Args args) {
  const ArrayRef a = array_argument(rt, kAscan, args, 1);
  const Value& wanted = arg(args, 2);
  const ElementRange range = element_range(rt, kAscan, args, 3, a->size());
  for (std::size_t pos = range.first; pos < range.end() && a->has(static_cast<std::int64_t>(pos)); ++pos) {
    const Value item = a->at(pos);
    const bool hit = wanted.is_closure() ? call_block(rt, wanted, item, Value(pos)).logical()
                                         : scan_match(rt, item, wanted);
    if (hit) return Value(pos);
  }
  return Value(0);
}

// AEVAL(array, block[, start[, count]]): the block is given each element and its position.
// Returns the array.
Value aeval(Runtime& rt, Args args) {
  const ArrayRef a = array_argument(rt, kAeval, args, 1);
  const Value& block = arg(args, 2);
  if (!block.is_closure()) builtin_argument_error(rt, kAeval);
  const ElementRange range = element_range(rt, kAeval, args, 3, a->size());
  for (std::size_t pos = range.first; pos < range.end() && a->has(static_cast<std::int64_t>(pos)); ++pos)
    call_block(rt, block, a->at(pos), Value(pos));
  return Value(a);
}

// Kinds that cannot be compared with each other sort in this order.
int kind_rank(Kind k) {
  switch (k) {
    case Kind::Nil: return 0;
    case Kind::Logical: return 1;
    case Kind::Date: return 2;
    case Kind::Number: return 3;
    case Kind::Text: return 4;
    case Kind::Array: return 5;
    case Kind::Closure: return 6;
  }
  return 0;
}

// The language's `<` within a kind (texts byte by byte, .F. before .T.); arrays, blocks and NILs
// keep their order among themselves.
bool sorts_before(Runtime& rt, const Value& a, const Value& b) {
  if (a.kind() != b.kind()) return kind_rank(a.kind()) < kind_rank(b.kind());
  switch (a.kind()) {
    case Kind::Number:
    case Kind::Text:
    case Kind::Date:
    case Kind::Logical: return apply_binary(rt, Operator::Less, a, b).logical();
    default: return false;
  }
}

// A bottom-up merge sort: stable, and safe with a block that answers inconsistently (the
// standard sorts may then read past the range).
template <typename Before>
void merge_sort(std::vector<Value>& items, Before before) {
  const std::size_t n = items.size();
  std::vector<Value> merged(n);
  for (std::size_t width = 1; width < n; width *= 2) {
    for (std::size_t lo = 0; lo < n; lo += 2 * width) {
      const std::size_t mid = std::min(lo + width, n);
      const std::size_t hi = std::min(lo + 2 * width, n);
      std::size_t i = lo;
      std::size_t j = mid;
      std::size_t k = lo;
      while (i < mid && j < hi) merged[k++] = std::move(before(items[j], items[i]) ? items[j++] : items[i++]);
      while (i < mid) merged[k++] = std::move(items[i++]);
      while (j < hi) merged[k++] = std::move(items[j++]);
    }
    items.swap(merged);
  }
}

// ASORT(array[, start[, count[, block]]]): sorts the range in place and returns the array. The
// block is given two elements and answers .T. when the first goes before the second. The range is
// sorted as a copy, so a failing block leaves the array as it was.
Value asort(Runtime& rt, Args args) {
  const ArrayRef a = array_argument(rt, kAsort, args, 1);
  const ElementRange range = element_range(rt, kAsort, args, 2, a->size());
  const Value& block = arg(args, 4);
  if (!block.is_nil() && !block.is_closure()) builtin_argument_error(rt, kAsort);
  std::vector<Value> items;
  items.reserve(range.count);
  for (std::size_t pos = range.first; pos < range.end(); ++pos) items.push_back(a->at(pos));
  if (block.is_closure())
    merge_sort(items, [&](const Value& x, const Value& y) { return call_block(rt, block, x, y).logical(); });
  else
    merge_sort(items, [&](const Value& x, const Value& y) { return sorts_before(rt, x, y); });
  for (std::size_t i = 0; i < items.size() && a->has(static_cast<std::int64_t>(range.first + i)); ++i)
    a->set(range.first + i, std::move(items[i]));
  return Value(a);
}

}  // namespace

void register_array_walk_builtins(FunctionRegistry& registry) {
  registry.add(kAscan.name, ascan);
  registry.add(kAeval.name, aeval);
  registry.add(kAsort.name, asort);
}

}  // namespace qv::expr
