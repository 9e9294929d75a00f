#pragma once
// The GuiKit services on FLTK: stop box, control table, program path, text panel, process end.

#include "qv/gui_kit.hpp"

namespace qv::fltk {

struct KitState;

class FltkGuiKit final : public GuiKit {
 public:
  explicit FltkGuiKit(KitState& state) : state_(state) {}

  void message_stop(std::string_view text, std::string_view title) override;
  // The kit registers no hot keys with the display, so releasing one only clears its entry.
  void release_hot_key(std::uintptr_t parent, std::int64_t id) override;
  void erase_font(std::size_t index) override;
  std::vector<ControlEntry> control_table() const override;
  std::string exe_file_name() const override;
  void show_panel(std::uintptr_t parent, PanelArea area, std::string_view text) override;

 private:
  void end_process(int code) override;

  KitState& state_;
};

}  // namespace qv::fltk
