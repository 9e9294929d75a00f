// _DEFINEWINDOW (52 arguments), _DEFINEOWNERBUTTON (33), _ENDWINDOW, _ACTIVATEWINDOW, GETFORMHANDLE,
// PROCESSMESSAGES: the same on every toolkit.
#include "window_operations.hpp"

#include <utility>

#include "qv/gui_kit_operations.hpp"
#include "qv/kit/kit_state.hpp"
#include "qv/program_end.hpp"
#include "qv/runtime.hpp"
#include "qv/window_arguments.hpp"

namespace qv::kit {

namespace {

constexpr std::string_view kButtonEntry = "BUTTON";
constexpr std::size_t kRgb = 3;
constexpr std::string_view kKitErrorTitle = "Error";
// Closing the main window ends the program normally.
constexpr int kClosedExitStatus = 0;

int as_int(const Value& v) { return static_cast<int>(v.integer()); }

std::uint8_t channel(const Value& v) { return static_cast<std::uint8_t>(v.integer()); }

// {r, g, b}; nothing when the value is not such a list.
std::optional<Colour> colour_of(const Value& v) {
  const ArrayRef& a = v.array();
  if (!a || a->size() < kRgb || !a->at(1).is_number()) return std::nullopt;
  return Colour{channel(a->at(1)), channel(a->at(2)), channel(a->at(3))};
}

Placement placement_of(Args args, std::size_t left, std::size_t top, std::size_t width, std::size_t height) {
  return {as_int(arg(args, left)), as_int(arg(args, top)), as_int(arg(args, width)), as_int(arg(args, height))};
}

KitState& state_of(Runtime& rt) { return rt.service<KitState>(); }

// The kit reports its own failures in its own box; the program goes on without the control.
void report(Runtime& rt, const std::string& what) { rt.seams().gui.active().message_stop(what, kKitErrorTitle); }

// Describes the window from the positional arguments, has the toolkit make it hidden and records
// it under its name; _ACTIVATEWINDOW shows it later.
Value define_window(Runtime& rt, Args args) {
  using namespace window_arg;
  KitState& state = state_of(rt);
  // The arguments say what the frame lacks and the spec says what it has, so each flag is
  // inverted: a true kNoMinimize gives minimize_box false.
  const WindowSpec spec{.name = arg(args, kName).text(),
                        .title = arg(args, kTitle).text(),
                        .placement = placement_of(args, kLeft, kTop, kWidth, kHeight),
                        .frame = {.minimize_box = !arg(args, kNoMinimize).logical(),
                                  .maximize_box = !arg(args, kNoMaximize).logical(),
                                  .sizing_border = !arg(args, kNoSize).logical(),
                                  .system_menu = !arg(args, kNoSysMenu).logical(),
                                  .title_bar = !arg(args, kNoCaption).logical()},
                        .background = colour_of(arg(args, kBackColour)),
                        .main = arg(args, kMain).logical(),
                        .icon = arg(args, kIcon).text()};
  // Holds a copy of the main flag because `spec` is gone when the user closes the window; closing
  // any other window does nothing here.
  Handler closed = [&rt, main = spec.main] {
    if (main) end_program(rt, kClosedExitStatus);
  };
  std::unique_ptr<ToolkitWindow> window = state.toolkit().create_window(spec, std::move(closed));
  // A refused window leaves both the window list and `defining` as they were.
  if (!window) {
    report(rt, "Cannot create the window \"" + spec.name + "\"");
    return {};
  }
  // Read before the move below empties `window`. Buttons without a parent name go into this window
  // until _ENDWINDOW.
  state.defining = window.get();
  state.add({spec.name, spec.main, std::move(window)});
  return {};
}

// Runs a button's action. An error the handler let unwind must not cross the toolkit's code: the
// loop ends and the error is raised after it.
Handler click_handler(Runtime& rt, ClosureRef action) {
  return [&rt, action = std::move(action)] {
    // A button without an action can be pressed and does nothing.
    if (!action || !action->call) return;
    try {
      action->call(rt, {});
    } catch (...) {
      KitState& state = state_of(rt);
      // Stored before the loop is told to end, so that _ACTIVATEWINDOW or PROCESSMESSAGES finds it
      // when the toolkit returns and raises it there.
      state.pending_error = std::current_exception();
      state.toolkit().end_message_loop();
    }
  };
}

// Makes the font first, then the button, and enters both in the control table only once the button
// exists.
Value define_owner_button(Runtime& rt, Args args) {
  using namespace button_arg;
  KitState& state = state_of(rt);
  // A nil parent means the window being defined; with none being defined, or with an unknown name,
  // no button is made.
  ToolkitWindow* parent = arg(args, kParent).is_nil() ? state.defining : state.find(arg(args, kParent).text());
  if (!parent || !parent->is_open()) return {};
  // The id is the button's own place in the table, counted from 1: after 4 entries the button gets
  // 5 and its font entry 6.
  const auto id = static_cast<std::int64_t>(state.controls.size() + 1);
  const std::uintptr_t parent_handle = parent->native_handle();

  ButtonSpec spec{.caption = arg(args, kCaption).text(),
                  .placement = placement_of(args, kLeft, kTop, kWidth, kHeight),
                  .caption_colour = colour_of(arg(args, kColour)),
                  .tab_stop = !arg(args, kNoTabStop).logical(),
                  .visible = !arg(args, kInvisible).logical()};
  const std::string& font_name = arg(args, kFontName).text();
  const std::size_t font_entry = state.controls.size() + 2;  // right after the button's own entry
  // Without a font name the size and style arguments are not used and font_entry stays 0, the
  // default font.
  if (!font_name.empty()) {
    const FontRequest request{.name = font_name,
                              .size = arg(args, kFontSize).is_number() ? std::optional(as_int(arg(args, kFontSize)))
                                                                       : std::nullopt,
                              .bold = arg(args, kBold).logical(),
                              .italic = arg(args, kItalic).logical(),
                              .underline = arg(args, kUnderline).logical(),
                              .strike_out = arg(args, kStrikeOut).logical()};
    if (state.toolkit().create_font(font_entry, request)) spec.font_entry = font_entry;
  }
  if (!parent->add_button(spec, click_handler(rt, arg(args, kAction).closure()))) {
    // The table has not grown, so the next control will get these same entry numbers; the font
    // must not stay behind under one of them.
    if (spec.font_entry != 0) state.toolkit().erase_font(font_entry);
    report(rt, "Cannot create the button \"" + arg(args, kName).text() + "\"");
    return {};
  }
  // The button goes in first and its font second, or the numbers worked out above would not match
  // their places.
  state.controls.push_back({std::string(kButtonEntry), parent_handle, id});
  if (spec.font_entry != 0) state.controls.push_back({std::string(kFontEntry), parent_handle, id});
  return {};
}

Value end_window(Runtime& rt, Args) {
  state_of(rt).defining = nullptr;
  return {};
}

Value activate_window(Runtime& rt, Args args) {
  using namespace activate_arg;
  KitState& state = state_of(rt);
  const ArrayRef& names = arg(args, kWindows).array();
  // With a null list no window is shown, but the loop below still runs unless kNoWait is set.
  // Unknown names are skipped.
  if (names)
    for (const Value& name : names->items())
      if (ToolkitWindow* w = state.find(name.text())) w->activate_window();
  if (arg(args, kNoWait).logical()) return {};
  state.toolkit().run_message_loop();
  // The loop may have ended because a click handler failed; here, outside the toolkit's code, its
  // error can be raised.
  state.rethrow_pending();
  return {};
}

Value get_form_handle(Runtime& rt, Args args) {
  // An unknown name gives 0, as does a window that has no native handle yet.
  const ToolkitWindow* w = state_of(rt).find(arg(args, 1).text());
  return Value(static_cast<std::int64_t>(w ? w->native_handle() : 0));
}

Value process_messages(Runtime& rt, Args) {
  KitState& state = state_of(rt);
  state.toolkit().pump_messages();
  state.rethrow_pending();
  return {};
}

}  // namespace

void register_window_operations(Runtime& rt) {
  FunctionRegistry& f = rt.functions();
  f.set("_DEFINEWINDOW", define_window);
  f.set("_DEFINEOWNERBUTTON", define_owner_button);
  f.set("_ENDWINDOW", end_window);
  f.set("_ACTIVATEWINDOW", activate_window);
  f.set("GETFORMHANDLE", get_form_handle);
  f.set("PROCESSMESSAGES", process_messages);
  register_gui_kit_operations(f);
}

}  // namespace qv::kit
