#include "qv/object_errors.hpp"

#include "qv/gui_kit.hpp"
#include "qv/runtime.hpp"
#include "qv/table_closing.hpp"

namespace qv {

void end_with_object_error(Runtime& rt, std::initializer_list<std::string_view> lines) {
  for (std::string_view line : lines) rt.console().write_line(line);
  // An orderly end: what the tables hold reaches the files before the process goes.
  if (const auto& close_all = rt.service<TableClosing>().close_all) close_all(rt);
  rt.service<GuiKitSlot>().active().exit_process(kObjectErrorExitStatus);
}

}  // namespace qv
