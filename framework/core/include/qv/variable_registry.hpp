#pragma once
// The process-wide named variables; names compared without regard to case.

#include <string>
#include <string_view>
#include <unordered_map>

#include "qv/value.hpp"

namespace qv {

class VariableRegistry {
 public:
  // A variable's storage. Slots are never freed, so a pointer to one stays valid; a slot
  // whose variable was never assigned (or whose binding was taken back) is not defined.
  struct Slot {
    std::string name;  // upper-cased
    Value value;
    bool defined = false;
  };

  // The slot for a name, created undefined when new.
  Slot& slot(std::string_view name);
  // Nullptr when the variable does not exist.
  const Value* find(std::string_view name) const;
  bool exists(std::string_view name) const { return find(name) != nullptr; }
  void set(std::string_view name, Value v);
  // Makes the variable not exist again (a script parameter that had no previous value).
  void undefine(std::string_view name);

 private:
  std::unordered_map<std::string, Slot> slots_;
};

}  // namespace qv
