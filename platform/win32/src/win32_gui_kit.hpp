#pragma once
// The GuiKit services on the Windows user interface: stop box, hot keys, fonts, the control table,
// program path, text panel, process end.

#include "qv/gui_kit.hpp"

namespace qv::win32 {

struct KitState;

class Win32GuiKit final : public GuiKit {
 public:
  explicit Win32GuiKit(KitState& state) : state_(state) {}

  void message_stop(std::string_view text, std::string_view title) override;
  void release_hot_key(std::uintptr_t parent, std::int64_t id) override;
  void erase_font(std::size_t index) override;
  std::vector<ControlEntry> control_table() const override;
  std::string exe_file_name() const override;
  void show_panel(std::uintptr_t parent, PanelArea area, std::string_view text) override;

 private:
  void end_process(int code) override;

  KitState& state_;
};

}  // namespace qv::win32
