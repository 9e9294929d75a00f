// The buttons' actions: MYOPEN, MYPLAY, MYPAUSE, MYRESUME and MYCLOSE.
#include <array>

#include "open_result.hpp"
#include "qv/movie/generated_lines.hpp"
#include "qv/movie/media_command.hpp"
#include "qv/movie/procedures.hpp"
#include "qv/movie/window_layout.hpp"
#include "qv/runtime.hpp"
#include "qv/scoped_bindings.hpp"
#include "qv/text.hpp"

namespace qv::movie {

namespace {

// The trailing space matters: MYOPEN appends the window handle directly, so handle 1234 ends the
// command with "parent 1234". The alias set here is the name the other commands use, so they
// depend on an open that succeeded.
constexpr std::string_view kOpenCommand = "open \"test.avi\" type AVIvideo  alias mymovie style child parent ";
// The four numbers repeat kVideoLeft, kVideoTop, kVideoWidth and kVideoHeight; change both
// together, or the failure panel no longer covers the video's place.
constexpr std::string_view kPlaceCommand = "put mymovie window client at 90 50 400 300 ";
constexpr std::string_view kPlayCommand = "play mymovie";
constexpr std::string_view kPauseCommand = "pause mymovie";
constexpr std::string_view kResumeCommand = "resume mymovie";
constexpr std::string_view kCloseCommand = "close mymovie";

// A procedure of one command and its return.
Value one_command(Runtime& rt, std::string_view name, std::string_view command, int send_line, int return_line) {
  // The frame carries the caller's procedure name, so the call stack shows MYPAUSE, for example,
  // and not this helper.
  CallStack::Guard frame(rt.call_stack(), name);
  frame.line(send_line);
  send_media_command(rt, Value(command));
  frame.line(return_line);
  return {};
}

}  // namespace

Value my_open(Runtime& rt, Args) {
  CallStack::Guard frame(rt.call_stack(), "MYOPEN");
  // MYHANDLE and MYCMD are the procedure's named working values; they vanish when it returns.
  ScopedBindings locals;
  VariableRegistry::Slot& handle = rt.variables().slot("MYHANDLE");
  VariableRegistry::Slot& cmd = rt.variables().slot("MYCMD");
  frame.line(line::kOpenGetHandle);
  const std::array<Value, 1> window{Value(kWindowName)};
  // Kept apart from MYHANDLE, which becomes text below, because show_open_result needs the handle
  // as a number.
  const Value window_handle = rt.call("GETFORMHANDLE", window);
  locals.bind(handle, window_handle);
  frame.line(line::kOpenConvert);
  handle.value = Value(number_to_text(handle.value));
  frame.line(line::kOpenTrim);
  // Blanks around the converted number would otherwise end up inside the command text.
  handle.value = Value(trim(handle.value.text()));
  frame.line(line::kOpenCommand);
  locals.bind(cmd, Value(kOpenCommand));
  frame.line(line::kOpenAppendHandle);
  cmd.value = Value(cmd.value.text() + handle.value.text());
  frame.line(line::kOpenSend);
  const Value result = send_media_command_for_result(rt, cmd.value);
  // The procedure ignores the result; the window shows why nothing will play.
  show_open_result(rt, window_handle.integer(), result.is_number() ? result.integer() : 0);
  frame.line(line::kOpenReturn);
  return {};
}

// The video is placed before it starts, so it does not first play at another position. The second
// command is sent whatever the first one returned.
Value my_play(Runtime& rt, Args) {
  CallStack::Guard frame(rt.call_stack(), "MYPLAY");
  frame.line(line::kPlayPlace);
  send_media_command(rt, Value(kPlaceCommand));
  frame.line(line::kPlayStart);
  send_media_command(rt, Value(kPlayCommand));
  frame.line(line::kPlayReturn);
  return {};
}

Value my_pause(Runtime& rt, Args) {
  return one_command(rt, "MYPAUSE", kPauseCommand, line::kPauseSend, line::kPauseReturn);
}

Value my_resume(Runtime& rt, Args) {
  return one_command(rt, "MYRESUME", kResumeCommand, line::kResumeSend, line::kResumeReturn);
}

Value my_close(Runtime& rt, Args) {
  return one_command(rt, "MYCLOSE", kCloseCommand, line::kCloseSend, line::kCloseReturn);
}

}  // namespace qv::movie
