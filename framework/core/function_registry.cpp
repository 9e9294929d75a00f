#include "qv/function_registry.hpp"

#include "qv/text.hpp"

namespace qv {

bool FunctionRegistry::add(std::string_view name, NativeFunction function) {
  std::string key = upper(name);
  auto [it, inserted] = entries_.try_emplace(key, Entry{key, std::move(function)});
  return inserted;
}

void FunctionRegistry::set(std::string_view name, NativeFunction function) {
  std::string key = upper(name);
  entries_.insert_or_assign(key, Entry{key, std::move(function)});
}

const FunctionRegistry::Entry* FunctionRegistry::find(std::string_view name) const {
  auto it = entries_.find(upper(name));
  return it == entries_.end() ? nullptr : &it->second;
}

}  // namespace qv
