// AADD ASIZE ACLONE
#include <unordered_map>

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

// Nested arrays are cloned too; an array met again (shared or cyclic) maps to the same clone.
ArrayRef clone(const Array& source, std::unordered_map<const Array*, ArrayRef>& done) {
  ArrayRef copy = Array::make();
  done.emplace(&source, copy);
  std::vector<Value> items;
  items.reserve(source.size());
  for (const Value& v : source.items()) {
    if (!v.is_array()) {
      items.push_back(v);
      continue;
    }
    auto it = done.find(v.array().get());
    items.push_back(Value(it != done.end() ? it->second : clone(*v.array(), done)));
  }
  *copy = Array(std::move(items));
  return copy;
}

Value aclone(Runtime& rt, Args args) {
  std::unordered_map<const Array*, ArrayRef> done;
  return Value(clone(*array_argument(rt, kAclone, args, 1), done));
}

}  // namespace

void register_array_builtins(FunctionRegistry& registry) {
  registry.add(kAadd.name, aadd);
  registry.add(kAsize.name, asize);
  registry.add(kAclone.name, aclone);
}

}  // namespace qv::expr
