/*
 * Maps function names to native functions and optional script routines. Names are put in upper
 * case on the way in and on lookup, so "len" and "LEN" are one entry. Adding leaves a taken name
 * alone, whereas setting replaces what it runs.
 */
#include "qv/function_registry.hpp"

#include "qv/text.hpp"

namespace qv {

bool FunctionRegistry::add(std::string_view name, NativeFunction function) {
  std::string key = upper(name);
  auto [it, inserted] = entries_.try_emplace(key, Entry{key, std::move(function), nullptr});
  return inserted;
}

// An existing entry keeps its name string: frames of the call stack point into it.
void FunctionRegistry::set(std::string_view name, NativeFunction function, const ScriptRoutine* routine) {
  std::string key = upper(name);
  if (auto it = entries_.find(key); it != entries_.end()) {
    it->second.function = std::move(function);
    it->second.routine = routine;
    return;
  }
  entries_.emplace(key, Entry{key, std::move(function), routine});
}

// The result points at the stored entry itself, so a later set of the same name shows through it;
// nullptr means the name is unknown.
const FunctionRegistry::Entry* FunctionRegistry::find(std::string_view name) const {
  auto it = entries_.find(upper(name));
  return it == entries_.end() ? nullptr : &it->second;
}

std::vector<std::string> FunctionRegistry::names() const {
  std::vector<std::string> all;
  all.reserve(entries_.size());
  for (const auto& [key, entry] : entries_) all.push_back(entry.name);
  return all;
}

}  // namespace qv
