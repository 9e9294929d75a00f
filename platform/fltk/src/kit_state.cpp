/*
 * Finds windows by name, and defines KitState's constructor and destructor where KitWindow is
 * complete, as unique_ptr requires.
 */
#include "kit_state.hpp"

#include "kit_window.hpp"
#include "qv/text.hpp"

namespace qv::fltk {

KitState::KitState() = default;
KitState::~KitState() = default;

KitWindow* KitState::find(std::string_view name) const {
  for (const auto& w : windows)
    if (equals_ignoring_case(w->name(), name)) return w.get();
  return nullptr;
}

}  // namespace qv::fltk
