// AADD ASIZE ACLONE ARRAY ATAIL ADEL AINS AFILL ACOPY
#include <algorithm>
#include <unordered_map>
#include <vector>

#include "builtin_library.hpp"
#include "limits.hpp"
#include "qv/runtime.hpp"

namespace qv::expr {

namespace {

constexpr Builtin kAadd{"AADD", 1123};
constexpr Builtin kAsize{"ASIZE", 2023};
constexpr Builtin kAclone{"ACLONE", 1125};
constexpr Builtin kArray{"ARRAY", 1131};
constexpr Builtin kAtail{"ATAIL", 2034};
constexpr Builtin kAdel{"ADEL", 2035};
constexpr Builtin kAins{"AINS", 2036};
constexpr Builtin kAfill{"AFILL", 2037};
constexpr Builtin kAcopy{"ACOPY", 2038};

Value aadd(Runtime& rt, Args args) {
  const ArrayRef& a = array_argument(rt, kAadd, args, 1);
  if (a->size() >= kMaxArrayLength) builtin_argument_error(rt, kAadd);
  a->push(arg(args, 2));
  return arg(args, 2);
}

Value asize(Runtime& rt, Args args) {
  const ArrayRef& a = array_argument(rt, kAsize, args, 1);
  const std::int64_t n = number_argument(rt, kAsize, args, 2).integer();
  if (n < 0 || static_cast<std::size_t>(n) > kMaxArrayLength) builtin_argument_error(rt, kAsize);
  a->resize(static_cast<std::size_t>(n));
  return Value(a);
}

// Nested arrays are cloned too, with a work list rather than recursion, so depth costs memory
// only; an array met again (shared or holding itself) maps to the same clone.
ArrayRef clone(const ArrayRef& source) {
  struct Pending {
    const Array* source;
    ArrayRef copy;
  };
  std::unordered_map<const Array*, ArrayRef> done;
  std::vector<Pending> pending;
  const auto copy_of = [&](const Array* a) {
    auto [it, fresh] = done.try_emplace(a);
    if (fresh) {
      it->second = Array::make();
      pending.push_back({a, it->second});
    }
    return it->second;
  };
  ArrayRef root = copy_of(source.get());
  while (!pending.empty()) {
    Pending next = std::move(pending.back());
    pending.pop_back();
    std::vector<Value> items;
    items.reserve(next.source->size());
    for (const Value& v : next.source->items()) items.push_back(v.is_array() ? Value(copy_of(v.array().get())) : v);
    *next.copy = Array(std::move(items));
  }
  return root;
}

Value aclone(Runtime& rt, Args args) { return Value(clone(array_argument(rt, kAclone, args, 1))); }

// The size of each level of ARRAY(n[, m...]), refused past kMaxArrayLength elements in all.
std::vector<std::size_t> dimensions(Runtime& rt, Args args) {
  if (args.empty()) builtin_argument_error(rt, kArray);
  std::vector<std::size_t> dims;
  std::size_t level = 1;
  std::size_t total = 0;
  for (std::size_t pos = 1; pos <= args.size(); ++pos) {
    const std::int64_t n = number_argument(rt, kArray, args, pos).integer();
    if (n < 0 || static_cast<std::size_t>(n) > kMaxArrayLength) builtin_argument_error(rt, kArray);
    const auto size = static_cast<std::size_t>(n);
    if (size != 0 && level > kMaxArrayLength / size) builtin_argument_error(rt, kArray);
    level *= size;
    total += level;
    if (total > kMaxArrayLength) builtin_argument_error(rt, kArray);
    dims.push_back(size);
  }
  return dims;
}

// ARRAY(n[, m...]): n NILs, or n distinct arrays of m elements each, and so on down. Built one
// level at a time rather than by recursion.
Value array(Runtime& rt, Args args) {
  const std::vector<std::size_t> dims = dimensions(rt, args);
  ArrayRef root = Array::of_size(dims.front());
  std::vector<Array*> level{root.get()};
  for (std::size_t d = 1; d < dims.size(); ++d) {
    std::vector<Array*> next;
    for (Array* a : level) {
      for (std::size_t pos = 1; pos <= a->size(); ++pos) {
        ArrayRef child = Array::of_size(dims[d]);
        next.push_back(child.get());
        a->set(pos, Value(std::move(child)));
      }
    }
    level = std::move(next);
  }
  return Value(root);
}

Value atail(Runtime& rt, Args args) {
  const ArrayRef& a = array_argument(rt, kAtail, args, 1);
  return a->empty() ? Value() : a->back();
}

// ADEL(array, pos): the elements after pos move up one and the last becomes NIL; the size stays.
// A position outside the array changes nothing.
Value adel(Runtime& rt, Args args) {
  const ArrayRef& a = array_argument(rt, kAdel, args, 1);
  const std::int64_t pos = number_argument(rt, kAdel, args, 2).integer();
  if (a->has(pos)) {
    a->erase(static_cast<std::size_t>(pos));
    a->push(Value());
  }
  return Value(a);
}

// AINS(array, pos): a NIL goes in at pos and the last element drops off; the size stays.
Value ains(Runtime& rt, Args args) {
  const ArrayRef& a = array_argument(rt, kAins, args, 1);
  const std::int64_t pos = number_argument(rt, kAins, args, 2).integer();
  if (a->has(pos)) {
    const std::size_t size = a->size();
    a->insert(static_cast<std::size_t>(pos), Value());
    a->resize(size);
  }
  return Value(a);
}

// AFILL(array, value[, start[, count]])
Value afill(Runtime& rt, Args args) {
  const ArrayRef& a = array_argument(rt, kAfill, args, 1);
  const ElementRange range = element_range(rt, kAfill, args, 3, a->size());
  for (std::size_t pos = range.first; pos < range.end(); ++pos) a->set(pos, arg(args, 2));
  return Value(a);
}

// ACOPY(source, target[, start[, count[, target_pos]]]): as many as fit from target_pos (1 by
// default) on; nested arrays are shared, not cloned. Returns the target.
Value acopy(Runtime& rt, Args args) {
  const ArrayRef& source = array_argument(rt, kAcopy, args, 1);
  const ArrayRef& target = array_argument(rt, kAcopy, args, 2);
  const ElementRange range = element_range(rt, kAcopy, args, 3, source->size());
  const std::int64_t to = std::max<std::int64_t>(count_argument(rt, kAcopy, args, 5, 1), 1);
  if (!target->has(to)) return Value(target);
  const auto from = static_cast<std::size_t>(to);
  const std::size_t n = std::min(range.count, target->size() - from + 1);
  if (n == 0) return Value(target);
  // Taken out first: source and target may be the same array, overlapping.
  const std::vector<Value> moved(source->items().begin() + static_cast<std::ptrdiff_t>(range.first - 1),
                                 source->items().begin() + static_cast<std::ptrdiff_t>(range.first - 1 + n));
  for (std::size_t i = 0; i < n; ++i) target->set(from + i, moved[i]);
  return Value(target);
}

}  // namespace

void register_array_builtins(FunctionRegistry& registry) {
  registry.add(kAadd.name, aadd);
  registry.add(kAsize.name, asize);
  registry.add(kAclone.name, aclone);
  registry.add(kArray.name, array);
  registry.add(kAtail.name, atail);
  registry.add(kAdel.name, adel);
  registry.add(kAins.name, ains);
  registry.add(kAfill.name, afill);
  registry.add(kAcopy.name, acopy);
}

}  // namespace qv::expr
