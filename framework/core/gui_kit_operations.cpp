/*
 * Lets programs and scripts reach the GUI kit by function name. Each wrapper unpacks its
 * arguments, counted from 1, and passes them to the kit active at that moment.
 */
#include "qv/gui_kit_operations.hpp"

#include "qv/function_registry.hpp"
#include "qv/gui_kit.hpp"
#include "qv/os_program.hpp"
#include "qv/runtime.hpp"

namespace qv {

namespace {

GuiKit& kit(Runtime& rt) { return rt.seams().gui.active(); }

Value msg_stop(Runtime& rt, Args args) {
  kit(rt).message_stop(arg(args, 1).text(), arg(args, 2).text());
  return {};
}

Value release_hot_key(Runtime& rt, Args args) {
  kit(rt).release_hot_key(static_cast<std::uintptr_t>(arg(args, 1).integer()), arg(args, 2).integer());
  return {};
}

Value erase_font_def(Runtime& rt, Args args) {
  kit(rt).erase_font(static_cast<std::size_t>(arg(args, 1).integer()));
  return {};
}

// Has no return statement, so it relies on the kit's exit_process not coming back.
Value exit_process(Runtime& rt, Args) { kit(rt).exit_process(0); }

Value get_exe_file_name(Runtime&, Args) { return Value(os::own_program_path()); }

}  // namespace

// Uses set, so these replace entries already registered under the same names.
void register_gui_kit_operations(FunctionRegistry& registry) {
  registry.set("MSGSTOP", msg_stop);
  registry.set("RELEASEHOTKEY", release_hot_key);
  registry.set("_ERASEFONTDEF", erase_font_def);
  registry.set("EXITPROCESS", exit_process);
  registry.set("GETEXEFILENAME", get_exe_file_name);
}

}  // namespace qv
