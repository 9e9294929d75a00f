/*
 * Stores variables under their upper-case names. slot creates a missing entry as undefined, find
 * returns nullptr for undefined ones, and undefine clears the value but keeps the entry, so a
 * later set fills the same slot again.
 */
#include "qv/variable_registry.hpp"

#include "qv/text.hpp"

namespace qv {

VariableRegistry::Slot& VariableRegistry::slot(std::string_view name) {
  std::string key = upper(name);
  auto it = slots_.find(key);
  if (it == slots_.end()) it = slots_.emplace(key, Slot{key, Value(), false}).first;
  return it->second;
}

const Value* VariableRegistry::find(std::string_view name) const {
  auto it = slots_.find(upper(name));
  if (it == slots_.end() || !it->second.defined) return nullptr;
  return &it->second.value;
}

void VariableRegistry::set(std::string_view name, Value v) {
  Slot& s = slot(name);
  s.value = std::move(v);
  s.defined = true;
}

void VariableRegistry::undefine(std::string_view name) {
  Slot& s = slot(name);
  s.value = Value();
  s.defined = false;
}

}  // namespace qv
