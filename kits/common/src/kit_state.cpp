/*
 * Keeps the windows in the order they were added, so the first match wins when a name repeats, and
 * finds an owner for message boxes.
 */
#include "qv/kit/kit_state.hpp"

#include <utility>

#include "qv/text.hpp"

namespace qv::kit {

KitState::KitState() = default;
KitState::~KitState() = default;

ToolkitWindow* KitState::find(std::string_view name) const {
  for (const KitWindow& w : windows_)
    if (equals_ignoring_case(w.name, name)) return w.window.get();
  return nullptr;
}

const ToolkitWindow* KitState::owner_window() const {
  for (const KitWindow& w : windows_)
    if (w.main && w.window->is_open()) return w.window.get();
  for (const KitWindow& w : windows_)
    if (w.window->is_open()) return w.window.get();
  return nullptr;
}

void KitState::add(KitWindow window) { windows_.push_back(std::move(window)); }

void KitState::rethrow_pending() {
  // The slot is emptied before the throw, so a stored error is raised once.
  if (pending_error) std::rethrow_exception(std::exchange(pending_error, nullptr));
}

}  // namespace qv::kit
