#pragma once
// Name to callable, names compared without regard to case.

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "qv/value.hpp"

namespace qv {

class ScriptRoutine;

class FunctionRegistry {
 public:
  struct Entry {
    std::string name;  // upper-cased
    NativeFunction function;
    // A script function's body, called directly by the interpreter; `function` calls the same
    // from anywhere else and keeps it alive. Null for operations written in C++.
    const ScriptRoutine* routine = nullptr;
  };

  // False when the name is taken; the existing entry stays.
  bool add(std::string_view name, NativeFunction function);
  // Replaces or adds (a program may re-register its own function).
  void set(std::string_view name, NativeFunction function, const ScriptRoutine* routine = nullptr);
  // Entries are never removed, so the pointer stays valid for the registry's life.
  const Entry* find(std::string_view name) const;
  bool contains(std::string_view name) const { return find(name) != nullptr; }
  std::size_t size() const { return entries_.size(); }
  // Every registered name, upper-cased, in no particular order.
  std::vector<std::string> names() const;

 private:
  std::unordered_map<std::string, Entry> entries_;
};

}  // namespace qv
