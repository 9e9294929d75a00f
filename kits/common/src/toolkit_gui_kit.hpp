#pragma once
// The GuiKit services over a toolkit: the stop box, hot keys, fonts, the control table, text
// panels, the process end.

#include "qv/gui_kit.hpp"

namespace qv::kit {

class KitState;

class ToolkitGuiKit final : public GuiKit {
 public:
  explicit ToolkitGuiKit(KitState& state) : state_(state) {}

  void message_stop(std::string_view text, std::string_view title) override;
  void release_hot_key(std::uintptr_t parent, std::int64_t id) override;
  void erase_font(std::size_t index) override;
  std::vector<ControlEntry> control_table() const override;
  void show_panel(std::uintptr_t parent, PanelArea area, std::string_view text) override;

 private:
  void end_process(int code) override;

  KitState& state_;
};

}  // namespace qv::kit
