/*
 * Writes the fatal-error box to standard error itself, with the script's call stack under it, and
 * hands boxes with other titles and the remaining overrides to a wrapped StderrGuiKit. The stack
 * is read only when that box is shown, so the traceback lists the frames standing at that moment.
 */
#include "traceback_kit.hpp"

#include <cstdio>

#include "qv/error_handler.hpp"
#include "qv/stderr_gui_kit.hpp"

namespace qv::qvrun {

namespace {

// The handler builds its box text for a window, with CR LF breaks; a terminal wants LF alone,
// and the traceback reads best right under the heading, without the trailing breaks.
std::string terminal_text(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // Only a CR right before an LF is dropped; a lone CR inside the text stays. With the trim below,
  // "a\r\nb \r\n" becomes "a\nb".
  for (std::size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) out += text[i];
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r' || out.back() == ' ')) out.pop_back();
  return out;
}

}  // namespace

std::string traceback_text(const std::vector<CallStack::TracedFrame>& frames, std::string_view script_file) {
  std::string out;
  for (const CallStack::TracedFrame& frame : frames) {
    // A frame without a file of its own is listed under script_file, as in "a.prg:12: in MAIN".
    out += frame.file.empty() ? script_file : frame.file;
    out += ':';
    out += std::to_string(frame.line);
    out += ": in ";
    out += frame.name;
    out += '\n';
  }
  return out;
}

TracebackKit::TracebackKit(const CallStack& stack, std::string script_file)
    : stack_(stack), script_file_(std::move(script_file)), boxes_(std::make_unique<StderrGuiKit>()) {}

void TracebackKit::message_stop(std::string_view text, std::string_view title) {
  if (title != kErrorBoxTitle) {
    boxes_->message_stop(text, title);
    return;
  }
  std::string box(title);
  box += '\n';
  box += terminal_text(text);
  // terminal_text left no trailing break, so this newline alone parts the message from the first
  // frame.
  box += '\n';
  box += traceback_text(stack_.snapshot(), script_file_);
  std::fwrite(box.data(), 1, box.size(), stderr);
  std::fflush(stderr);
}

void TracebackKit::release_hot_key(std::uintptr_t parent, std::int64_t id) { boxes_->release_hot_key(parent, id); }
void TracebackKit::erase_font(std::size_t index) { boxes_->erase_font(index); }
std::vector<ControlEntry> TracebackKit::control_table() const { return boxes_->control_table(); }
void TracebackKit::end_process(int code) { boxes_->exit_process(code); }

}  // namespace qv::qvrun
