/*
 * Searches the kit's window list in the order of definition, so the earliest of several matches
 * wins.
 */
#include "kit_state.hpp"

#include "kit_window.hpp"
#include "qv/text.hpp"

namespace qv::win32 {

// Defined here, where KitWindow is complete, because the list of unique_ptr must be able to delete
// its windows.
KitState::KitState() = default;
KitState::~KitState() = default;

KitWindow* KitState::find(std::string_view name) const {
  for (const auto& w : windows)
    if (equals_ignoring_case(w->name(), name)) return w.get();
  return nullptr;
}

KitWindow* KitState::top_level_of(HWND handle) const {
  if (!handle) return nullptr;
  const HWND root = ::GetAncestor(handle, GA_ROOT);
  for (const auto& w : windows)
    if (w->handle() == root) return w.get();
  return nullptr;
}

KitWindow* KitState::owner_window() const {
  // A window without a native handle cannot own a box, so even the main one is passed over then.
  for (const auto& w : windows)
    if (w->is_main() && w->handle()) return w.get();
  for (const auto& w : windows)
    if (w->handle()) return w.get();
  return nullptr;
}

}  // namespace qv::win32
