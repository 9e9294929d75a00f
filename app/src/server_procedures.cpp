// WIN32EVENTS, the idle resistance that pumps window messages, and STARTSERVER, which would
// start the fire loop. Nothing in the program calls either.
#include "qv/movie/generated_lines.hpp"
#include "qv/movie/procedures.hpp"
#include "qv/runtime.hpp"

namespace qv::movie {

Value win32_events(Runtime& rt, Args) {
  CallStack::Guard frame(rt.call_stack(), "WIN32EVENTS");
  frame.line(line::kEventsPump);
  rt.call("PROCESSMESSAGES", {});
  frame.line(line::kEventsReturn);
  return {};
}

Value start_server(Runtime& rt, Args) {
  CallStack::Guard frame(rt.call_stack(), "STARTSERVER");
  rt.call("QV_FIREON", {});
  return {};
}

}  // namespace qv::movie
