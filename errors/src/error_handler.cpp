#include "qv/error_handler.hpp"

#include <cstdio>
#include <cstdlib>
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

// The entry's lines go to the log; when another holder kept the log locked for the whole wait,
// they go to standard error instead, under a line that says so, so the entry is never lost
// without a trace.
class EntryWriter {
 public:
  explicit EntryWriter(Runtime& rt)
      : rt_(rt), log_(html_errorlog(rt)), busy_(rt.service<ErrorLogFiles>().busy_at_last_open) {}

  void line(std::string_view text) {
    html_linetext(rt_, log_, text);
    if (busy_) held_back_ += log_text_line(text);
  }

  void finish() {
    html_line(rt_, log_);
    html_end(rt_, log_);
    if (!busy_) return;
    std::string out = "The error log " + error_log_path(rt_);
    out += kBusyNotice;
    out += console_lines(held_back_);
    std::fwrite(out.data(), 1, out.size(), stderr);
    std::fflush(stderr);
  }

 private:
  static constexpr std::string_view kBusyNotice =
      " was locked by another process for too long; this entry was not written to it:\n";

  // CR LF line ends as the log has them, LF on the console.
  static std::string console_lines(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i)
      if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) out += text[i];
    return out;
  }

  Runtime& rt_;
  int log_;
  bool busy_;
  std::string held_back_;
};

[[noreturn]] void log_and_show(Runtime& rt, const ErrorRecord& e) {
  EntryWriter entry(rt);
  const std::string message = message_with_os_code(e);
  const std::tm t = entry_time(rt);
  entry.line("<p class=\"updated\">Date: " + log_date_text(t) + "  Time: " + log_time_text(t));
  entry.line(html_escape(message) + "</p>");

  std::string detail = message;
  detail += kCrLf;
  detail += kCrLf;
  detail += kDetailsHeading;
  detail += kCrLf;
  entry.line(std::string(kDetailsHeading) + std::string(kCrLf));

  // The runtime records only frames of generated code and scripts, never this handler's or the
  // hook's, so level 0 is already the frame in which the error was raised.
  const CallStack& stack = rt.call_stack();
  for (std::size_t level = 0;; ++level) {
    const CallStack::Frame* frame = stack.at_level(level);
    if (!frame || frame->name.empty()) break;
    const std::string mapped = map_frame(rt, frame->name, frame->line);
    detail += mapped;
    // The log names a script's file and line; the box leaves them to the script host's traceback.
    if (mapped.empty() && !frame->file.empty())
      entry.line(html_escape("Called From: " + std::string(frame->file) + ":" + std::to_string(frame->line) +
                             ": in " + std::string(frame->name) + std::string(kCrLf)));
    else
      entry.line(html_escape(mapped));
  }

  entry.finish();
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

void end_out_of_memory(Runtime& rt, std::string_view program) noexcept {
  try {
    rt.fail_out_of_memory(program);
  } catch (...) {
  }
  std::fflush(stdout);
  std::fwrite(program.data(), 1, program.size(), stderr);
  std::fputs(": out of memory\n", stderr);
  std::fflush(stderr);
  std::_Exit(kFatalErrorExitStatus);
}

}  // namespace qv
