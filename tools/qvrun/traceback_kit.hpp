#pragma once
// The kit qvrun stands on. Boxes go to standard error as they do without a display; after the
// fatal-error box comes the script's traceback, innermost frame first, one "FILE:LINE: in NAME"
// a line, in the same form as a load error's "FILE:LINE: message".

#include <memory>
#include <string>
#include <string_view>

#include "qv/call_stack.hpp"
#include "qv/gui_kit.hpp"

namespace qv::qvrun {

// Every named frame of `stack`, innermost first; each line ends with a newline.
std::string traceback_text(const std::vector<CallStack::TracedFrame>& frames, std::string_view script_file);

class TracebackKit final : public GuiKit {
 public:
  // `stack` must outlive the kit (the runtime's own, which holds the kit as a service).
  TracebackKit(const CallStack& stack, std::string script_file);

  void message_stop(std::string_view text, std::string_view title) override;
  void release_hot_key(std::uintptr_t parent, std::int64_t id) override;
  void erase_font(std::size_t index) override;
  std::vector<ControlEntry> control_table() const override;

 private:
  void end_process(int code) override;

  const CallStack& stack_;
  std::string script_file_;
  std::unique_ptr<GuiKit> boxes_;  // the display-less kit
};

}  // namespace qv::qvrun
