#pragma once
// A window kit's state, kept as a runtime service: its toolkit, its windows by name, the window
// being defined, the control table, and an error that must cross the message loop.

#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "qv/gui_kit.hpp"
#include "qv/kit/toolkit.hpp"

namespace qv::kit {

struct KitWindow {
  std::string name;
  bool main = false;
  std::unique_ptr<ToolkitWindow> window;
};

class KitState {
 public:
  KitState();
  ~KitState();
  KitState(const KitState&) = delete;
  KitState& operator=(const KitState&) = delete;

  Toolkit& toolkit() const { return *toolkit_; }
  void set_toolkit(std::unique_ptr<Toolkit> toolkit) { toolkit_ = std::move(toolkit); }

  // Names compared without regard to case; nullptr when unknown.
  ToolkitWindow* find(std::string_view name) const;
  // The main window, else the first window that is still open; nullptr when none is.
  const ToolkitWindow* owner_window() const;
  void add(KitWindow window);

  // Rethrows an error an action raised while the loop ran, once.
  void rethrow_pending();

  ToolkitWindow* defining = nullptr;
  std::vector<ControlEntry> controls;
  std::exception_ptr pending_error;

 private:
  // Declared first: the windows go before the toolkit whose fonts they draw with.
  std::unique_ptr<Toolkit> toolkit_;
  std::vector<KitWindow> windows_;
};

}  // namespace qv::kit
