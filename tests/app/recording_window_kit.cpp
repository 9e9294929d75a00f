/*
 * Replaces the window functions and CALLDLL32 in a runtime's function table with recorders, so the
 * movie program runs without a window or a library. Each recorder stores its arguments and the
 * active frames before it answers. Activating the window runs during_loop in place of a message
 * loop, and there a test uses press() to run the action closure that was recorded when the button
 * was defined.
 */
#include "recording_window_kit.hpp"

#include <gtest/gtest.h>

#include <string>

#include "window_kit.hpp"

namespace qv::test {

namespace {
// Argument numbers count from 1, hence the minus 1 where they index args.
constexpr std::size_t kButtonNameArg = 1;
constexpr std::size_t kButtonActionArg = 6;
constexpr std::size_t kWindowNameArg = 1;
}  // namespace

// The functions capture this, so the kit must stay in place while the runtime can call them.
RecordingWindowKit::RecordingWindowKit(Runtime& rt) {
  for (const char* name : {"_DEFINEWINDOW", "_DEFINEOWNERBUTTON", "_ENDWINDOW", "PROCESSMESSAGES"})
    rt.functions().set(name, [this, name](Runtime& r, Args args) {
      record(r, kit_calls, name, args);
      return Value();
    });
  rt.functions().set("_ACTIVATEWINDOW", [this](Runtime& r, Args args) {
    record(r, kit_calls, "_ACTIVATEWINDOW", args);
    if (during_loop) during_loop(r);
    return Value();
  });
  rt.functions().set("GETFORMHANDLE", [this](Runtime& r, Args args) {
    record(r, kit_calls, "GETFORMHANDLE", args);
    // The emptiness check must come first, as front() needs an element. Another name than the
    // first defined window's gets 0.
    const bool known = !calls_of("_DEFINEWINDOW").empty() &&
                       calls_of("_DEFINEWINDOW").front()->args[kWindowNameArg - 1].text() == arg(args, 1).text();
    return Value(known ? window_handle : 0);
  });
  rt.functions().set("CALLDLL32", [this](Runtime& r, Args args) {
    record(r, library_calls, "CALLDLL32", args);
    return Value(library_result);
  });
}

// The pointers go into kit_calls and may dangle once another kit call is recorded.
std::vector<const RecordedCall*> RecordingWindowKit::calls_of(std::string_view name) const {
  std::vector<const RecordedCall*> out;
  for (const RecordedCall& c : kit_calls)
    if (c.name == name) out.push_back(&c);
  return out;
}

void RecordingWindowKit::press(Runtime& rt, std::string_view button) const {
  for (const RecordedCall* c : calls_of("_DEFINEOWNERBUTTON")) {
    if (c->args[kButtonNameArg - 1].text() != button) continue;
    const ClosureRef& action = c->args[kButtonActionArg - 1].closure();
    // A failed assertion leaves press() but not the calling test.
    ASSERT_TRUE(action) << button;
    // The action may record kit calls and move the entries, so c and action are not used
    // afterwards.
    action->call(rt, {});
    return;
  }
  ADD_FAILURE() << "no button " << button;
}

void RecordingWindowKit::record(Runtime& rt, std::vector<RecordedCall>& into, std::string_view name, Args args) {
  RecordedCall call{std::string(name), std::vector<Value>(args.begin(), args.end()), {}};
  // Level 0 is the innermost frame, and a null from at_level ends the walk.
  for (std::size_t level = 0; const CallStack::Frame* f = rt.call_stack().at_level(level); ++level)
    call.frames.push_back({std::string(f->name), f->line});
  into.push_back(std::move(call));
}

}  // namespace qv::test

namespace qv::movie {

// The multimedia library's texts, which the program's kit file takes from the library.
std::string media_error_text(std::int64_t error) { return "library text of error " + std::to_string(error); }

}  // namespace qv::movie
