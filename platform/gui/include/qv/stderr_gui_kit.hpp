#pragma once
// The kit used when no display can be opened: boxes go to standard error, and there are no
// controls, fonts or hot keys to release.

#include "qv/gui_kit.hpp"

namespace qv {

class StderrGuiKit final : public GuiKit {
 public:
  // Writes the title on a line of its own, then the text.
  void message_stop(std::string_view text, std::string_view title) override;
  void release_hot_key(std::uintptr_t parent, std::int64_t id) override;
  void erase_font(std::size_t index) override;
  std::vector<ControlEntry> control_table() const override;

 private:
  void end_process(int code) override;
};

// Flushes the standard streams, then ends the process at once with `code`.
[[noreturn]] void end_process_now(int code);

}  // namespace qv
