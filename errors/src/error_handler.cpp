#include "qv/error_handler.hpp"

#include <string>

#include "qv/error_clock.hpp"
#include "qv/error_log.hpp"
#include "qv/error_log_settings.hpp"
#include "qv/gui_kit.hpp"
#include "qv/network_error.hpp"
#include "qv/program_end.hpp"
#include "qv/runtime.hpp"
#include "qv/step_map_lookup.hpp"

namespace qv {

namespace {

constexpr std::string_view kDetailsHeading = "Error Details:";

// Set while a fatal error is being handled, so an error raised on the way out (closing the
// tables, say) cannot start a second entry.
struct FatalInProgress {
  bool active = false;
};

bool recoverable_table_error(const ErrorRecord& e) {
  if (!e.can_default) return false;
  return (e.gen_code == gen_code::kOpen && e.os_code == kSharingViolation) || e.gen_code == gen_code::kAppendLock;
}

std::string message_with_os_code(const ErrorRecord& e) {
  std::string m = error_message(e);
  if (e.os_code != 0) m += " (DOS Error " + std::to_string(e.os_code) + ")";
  return m;
}

std::tm entry_time(Runtime& rt) {
  const ErrorClock& clock = rt.service<ErrorClock>();
  return clock.now ? clock.now() : current_local_time();
}

[[noreturn]] void log_and_show(Runtime& rt, const ErrorRecord& e) {
  const int log = html_errorlog(rt);
  const std::string message = message_with_os_code(e);
  const std::tm t = entry_time(rt);
  html_linetext(rt, log, "<p class=\"updated\">Date: " + log_date_text(t) + "  Time: " + log_time_text(t));
  html_linetext(rt, log, html_escape(message) + "</p>");

  std::string detail = message;
  detail += kCrLf;
  detail += kCrLf;
  detail += kDetailsHeading;
  detail += kCrLf;
  html_linetext(rt, log, std::string(kDetailsHeading) + std::string(kCrLf));

  // The runtime records only frames of generated code and scripts, never this handler's or the
  // hook's, so level 0 is already the frame in which the error was raised.
  const CallStack& stack = rt.call_stack();
  for (std::size_t level = 0;; ++level) {
    const CallStack::Frame* frame = stack.at_level(level);
    if (!frame || frame->name.empty()) break;
    const std::string mapped = map_frame(rt, frame->name, frame->line);
    detail += mapped;
    html_linetext(rt, log, html_escape(mapped));
  }

  html_line(rt, log);
  html_end(rt, log);
  show_error(rt, detail, &e);
}

}  // namespace

void install_error_handler(Runtime& rt) {
  rt.set_error_hook([](Runtime& r, const ErrorRecord& e) { return default_error(r, e); });
  // The kit's initialisation: logging on, the log at its default place.
  rt.service<ErrorLogSettings>().logging = true;
  set_error_log_file(rt, "");
}

Value default_error(Runtime& rt, const ErrorRecord& e) {
  if (e.gen_code == gen_code::kZeroDivision) return Value(0);
  if (recoverable_table_error(e)) {
    rt.service<NetworkError>().flag = true;
    return Value(false);
  }
  FatalInProgress& fatal = rt.service<FatalInProgress>();
  if (fatal.active) {
    GuiKit& kit = rt.seams().gui.active();
    kit.message_stop(message_with_os_code(e), kErrorBoxTitle);
    kit.exit_process(kFatalErrorExitStatus);
  }
  // Reset only when a kit's exit hands control back by unwinding (tests); a real exit never does.
  struct Reset {
    FatalInProgress& f;
    ~Reset() { f.active = false; }
  } reset{fatal};
  fatal.active = true;
  log_and_show(rt, e);
}

void show_error(Runtime& rt, std::string_view text, const ErrorRecord* e) {
  release_program_resources(rt);
  GuiKit& kit = rt.seams().gui.active();
  const bool detailed = rt.service<ErrorLogSettings>().show_detail || e == nullptr;
  kit.message_stop(detailed ? std::string(text) : error_message(*e), kErrorBoxTitle);
  kit.exit_process(kFatalErrorExitStatus);
}

}  // namespace qv
