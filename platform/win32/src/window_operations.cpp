// _DEFINEWINDOW (52 arguments), _DEFINEOWNERBUTTON (33), _ENDWINDOW, _ACTIVATEWINDOW, GETFORMHANDLE,
// PROCESSMESSAGES, and the kit-neutral services the error handler reaches by name.
#include "window_operations.hpp"

#include <windows.h>

#include <memory>
#include <optional>
#include <utility>

#include "kit_state.hpp"
#include "kit_window.hpp"
#include "message_loop.hpp"
#include "owner_button.hpp"
#include "program_icon.hpp"
#include "qv/gui_kit.hpp"
#include "qv/gui_kit_operations.hpp"
#include "qv/runtime.hpp"
#include "qv/window_arguments.hpp"

namespace qv::win32 {

namespace {

constexpr std::string_view kButtonEntry = "BUTTON";
constexpr int kDefaultFontPoints = 9;
constexpr std::size_t kRgb = 3;
constexpr std::string_view kKitErrorTitle = "Error";

int as_int(const Value& v) { return static_cast<int>(v.integer()); }

// Keeps the low eight bits: 255 stays 255, 256 becomes 0.
BYTE channel(const Value& v) { return static_cast<BYTE>(v.integer()); }

// {r, g, b} as a Windows colour; nothing when the value is not such a list.
std::optional<COLORREF> colour_of(const Value& v) {
  // The list counts from 1, so {255, 128, 0} has its red at 1, green at 2 and blue at 3.
  const ArrayRef& a = v.array();
  if (!a || a->size() < kRgb || !a->at(1).is_number()) return std::nullopt;
  return RGB(channel(a->at(1)), channel(a->at(2)), channel(a->at(3)));
}

// The same service that install_win32_gui hands to Win32GuiKit, so both work on one control table.
KitState& state_of(Runtime& rt) { return rt.service<KitState>(); }

GuiKit& kit(Runtime& rt) { return rt.seams().gui.active(); }

// Makes the native window first and enters it in the state only when that worked, so the list
// gains no window whose creation failed.
Value define_window(Runtime& rt, Args args) {
  using namespace window_arg;
  KitState& state = state_of(rt);
  const std::string& name = arg(args, kName).text();
  auto window = std::make_unique<KitWindow>(rt, name, arg(args, kMain).logical());
  const WindowPlacement placement{as_int(arg(args, kLeft)), as_int(arg(args, kTop)), as_int(arg(args, kWidth)),
                                  as_int(arg(args, kHeight))};
  // The arguments say what to leave out and FrameStyle says what to show, hence the negations.
  const FrameStyle frame{.minimize_box = !arg(args, kNoMinimize).logical(),
                         .maximize_box = !arg(args, kNoMaximize).logical(),
                         .sizing_border = !arg(args, kNoSize).logical(),
                         .system_menu = !arg(args, kNoSysMenu).logical(),
                         .title_bar = !arg(args, kNoCaption).logical()};
  if (!window->create(placement, arg(args, kTitle).text(), frame, colour_of(arg(args, kBackColour)))) {
    // The kit reports its own failures in its own box; the program goes on without the window.
    kit(rt).message_stop("Cannot create the window \"" + name + "\"", kKitErrorTitle);
    // The unique_ptr destroys the failed window here, and state.defining keeps the value it had
    // before the call.
    return {};
  }
  const WindowIcons icons = load_icon_resource(arg(args, kIcon).text());
  window->set_icon(icons.big, icons.small);
  // Taken before the move below empties the unique_ptr. The pointer stays good when the list
  // grows, because only the unique_ptrs move, not the windows.
  state.defining = window.get();
  state.windows.push_back(std::move(window));
  return {};
}

// Works out the table numbers of the button and its font first, creates both, and adds the entries
// last. Nothing may be added to state.controls in between, or the numbers would no longer fit the
// places.
Value define_owner_button(Runtime& rt, Args args) {
  using namespace button_arg;
  KitState& state = state_of(rt);
  // A nil parent means the window being defined, which is null once _ENDWINDOW has run.
  KitWindow* parent = arg(args, kParent).is_nil() ? state.defining : state.find(arg(args, kParent).text());
  if (!parent || !parent->handle()) return {};
  // The place, counted from 1, that the button's entry will take: with 4 entries in the table the
  // button gets id 5 and its font entry 6.
  const auto id = static_cast<std::int64_t>(state.controls.size() + 1);
  const auto parent_handle = reinterpret_cast<std::uintptr_t>(parent->handle());

  ButtonLook look{.caption = arg(args, kCaption).text(),
                  .caption_colour = colour_of(arg(args, kColour)).value_or(::GetSysColor(COLOR_BTNTEXT)),
                  .tab_stop = !arg(args, kNoTabStop).logical(),
                  .visible = !arg(args, kInvisible).logical()};
  const std::string& font_name = arg(args, kFontName).text();
  // Without a font name no font is made, and font_entry stays 0 for the default font.
  if (!font_name.empty()) {
    const std::size_t font_entry = state.controls.size() + 2;  // right after the button's own entry
    const FontRequest request{.name = font_name,
                              .points = arg(args, kFontSize).is_number() ? as_int(arg(args, kFontSize))
                                                                         : kDefaultFontPoints,
                              .bold = arg(args, kBold).logical(),
                              .italic = arg(args, kItalic).logical(),
                              .underline = arg(args, kUnderline).logical(),
                              .strike_out = arg(args, kStrikeOut).logical()};
    // When the font cannot be made the button still is, in the default font and without a font
    // entry.
    if (state.fonts.create(font_entry, request)) look.font_entry = font_entry;
  }
  // Read now, because look is moved into the button on the next line.
  const bool has_font = look.font_entry != 0;
  auto button = std::make_unique<OwnerButton>(rt, state, std::move(look), arg(args, kAction).closure());
  const ButtonPlacement placement{as_int(arg(args, kLeft)), as_int(arg(args, kTop)), as_int(arg(args, kWidth)),
                                  as_int(arg(args, kHeight))};
  if (!parent->add_button(std::move(button), placement)) {
    // The table has not grown yet, so size + 2 is still the number the font was created under.
    if (has_font) state.fonts.erase(state.controls.size() + 2);
    kit(rt).message_stop("Cannot create the button \"" + arg(args, kName).text() + "\"", kKitErrorTitle);
    return {};
  }
  // The button's entry must go in before the font's to match the numbers given out above; the
  // font's entry carries the button's id too.
  state.controls.push_back({std::string(kButtonEntry), parent_handle, id});
  if (has_font) state.controls.push_back({std::string(kFontEntry), parent_handle, id});
  return {};
}

Value end_window(Runtime& rt, Args) {
  // The window itself stays in the list and can still be named as a parent.
  state_of(rt).defining = nullptr;
  return {};
}

void rethrow_pending(KitState& state) {
  // The exchange empties the slot before throwing, so one error is raised once and does not come
  // back after a later loop.
  if (state.pending_error) std::rethrow_exception(std::exchange(state.pending_error, nullptr));
}

// Activates the named windows in list order, skipping unknown names, then runs the message loop
// unless told not to wait.
Value activate_window(Runtime& rt, Args args) {
  using namespace activate_arg;
  KitState& state = state_of(rt);
  const ArrayRef& names = arg(args, kWindows).array();
  if (names)
    for (const Value& name : names->items())
      if (KitWindow* w = state.find(name.text())) w->activate();
  if (arg(args, kNoWait).logical()) return {};
  run_message_loop(state);
  // Only after the loop has returned can an error from a button's action go on to the caller.
  rethrow_pending(state);
  return {};
}

Value get_form_handle(Runtime& rt, Args args) {
  const KitWindow* w = state_of(rt).find(arg(args, 1).text());
  // An unknown name gives 0, as does a window without a native handle.
  return Value(static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(w ? w->handle() : nullptr)));
}

Value process_messages(Runtime& rt, Args) {
  KitState& state = state_of(rt);
  pump_messages(state);
  // Clicks handled while pumping can leave an error too, so it is raised here as after the full
  // loop.
  rethrow_pending(state);
  return {};
}


}  // namespace

// Ties the handlers above to the names programs call. The kit has to be installed by the time a
// handler runs, since failures are reported through kit(rt).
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

}  // namespace qv::win32
