#pragma once
// Binds named variables for the length of a call (code block or script parameters) and
// puts back the previous values, or the absence of a value, when the call ends or unwinds.

#include <vector>

#include "qv/variable_registry.hpp"

namespace qv {

class ScopedBindings {
 public:
  ScopedBindings() = default;
  ScopedBindings(const ScopedBindings&) = delete;
  ScopedBindings& operator=(const ScopedBindings&) = delete;
  ~ScopedBindings() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      it->slot->value = std::move(it->value);
      it->slot->defined = it->defined;
    }
  }

  void reserve(std::size_t n) { saved_.reserve(n); }
  void bind(VariableRegistry::Slot& slot, Value v) {
    saved_.push_back({&slot, std::move(slot.value), slot.defined});
    slot.value = std::move(v);
    slot.defined = true;
  }

 private:
  struct Saved {
    VariableRegistry::Slot* slot;
    Value value;
    bool defined;
  };
  std::vector<Saved> saved_;
};

}  // namespace qv
