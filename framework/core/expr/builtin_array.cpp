// AADD ASIZE ACLONE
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

}  // namespace

void register_array_builtins(FunctionRegistry& registry) {
  registry.add(kAadd.name, aadd);
  registry.add(kAsize.name, asize);
  registry.add(kAclone.name, aclone);
}

}  // namespace qv::expr
