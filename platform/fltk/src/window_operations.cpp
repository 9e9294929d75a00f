// _DEFINEWINDOW (52 arguments), _DEFINEOWNERBUTTON (33), _ENDWINDOW, _ACTIVATEWINDOW, GETFORMHANDLE,
// PROCESSMESSAGES, and the kit-neutral services the error handler reaches by name.
#include "window_operations.hpp"

#include <FL/Fl.H>
#include <FL/x.H>

#include <memory>
#include <utility>

#include "kit_state.hpp"
#include "kit_window.hpp"
#include "owner_button.hpp"
#include "program_icon.hpp"
#include "qv/gui_kit_operations.hpp"
#include "qv/runtime.hpp"
#include "qv/window_arguments.hpp"

namespace qv::fltk {

namespace {

constexpr std::string_view kButtonEntry = "BUTTON";
constexpr int kDefaultFontSize = 14;
constexpr std::size_t kRgb = 3;

int as_int(const Value& v) { return static_cast<int>(v.integer()); }

// Keeps the low eight bits instead of clamping: 256 becomes 0 and 300 becomes 44.
std::uint8_t channel(const Value& v) { return static_cast<std::uint8_t>(v.integer()); }

// {r, g, b} as an FLTK colour; false when the value is not such a list.
bool colour_of(const Value& v, Fl_Color& out) {
  // Elements count from 1. When this returns false, `out` is left untouched, so callers must test
  // the result before they use the colour.
  const ArrayRef& a = v.array();
  if (!a || a->size() < kRgb || !a->at(1).is_number()) return false;
  out = fl_rgb_color(channel(a->at(1)), channel(a->at(2)), channel(a->at(3)));
  return true;
}

KitState& state_of(Runtime& rt) { return rt.service<KitState>(); }

// Stores the window in the kit's state and leaves it current, so that buttons naming no parent
// land in it until end_window runs.
Value define_window(Runtime& rt, Args args) {
  using namespace window_arg;
  KitState& state = state_of(rt);
  auto window = std::make_unique<KitWindow>(rt, arg(args, kName).text(), as_int(arg(args, kLeft)),
                                            as_int(arg(args, kTop)), as_int(arg(args, kWidth)),
                                            as_int(arg(args, kHeight)), arg(args, kTitle).text());
  // The script passes "no" switches and FrameStyle holds "has" flags, so each one is inverted: a
  // true kNoSize gives sizing_border false.
  window->set_frame({.minimize_box = !arg(args, kNoMinimize).logical(),
                     .maximize_box = !arg(args, kNoMaximize).logical(),
                     .sizing_border = !arg(args, kNoSize).logical(),
                     .system_menu = !arg(args, kNoSysMenu).logical(),
                     .title_bar = !arg(args, kNoCaption).logical()});
  window->set_main(arg(args, kMain).logical());
  Fl_Color background;
  if (colour_of(arg(args, kBackColour), background)) window->color(background);
  if (auto icon = load_icon_resource(arg(args, kIcon).text())) window->icon(icon.get());  // FLTK copies it
  // Taken before the move, which empties `window`; the object itself stays at the same address, so
  // the raw pointer remains good.
  state.defining = window.get();
  state.windows.push_back(std::move(window));
  return {};
}

Value define_owner_button(Runtime& rt, Args args) {
  using namespace button_arg;
  KitState& state = state_of(rt);
  // A nil parent means the window being defined. If neither way yields a window, no button is made
  // and the control table stays as it was.
  KitWindow* parent = arg(args, kParent).is_nil() ? state.defining : state.find(arg(args, kParent).text());
  if (!parent) return {};
  auto* button = new OwnerButton(rt, state, as_int(arg(args, kLeft)), as_int(arg(args, kTop)),
                                 as_int(arg(args, kWidth)), as_int(arg(args, kHeight)), arg(args, kCaption).text(),
                                 arg(args, kAction).closure());
  parent->add(button);  // the window owns and deletes it
  const int size = arg(args, kFontSize).is_number() ? as_int(arg(args, kFontSize)) : kDefaultFontSize;
  const Fl_Font font =
      state.fonts.font(arg(args, kFontName).text(),
                       {.bold = arg(args, kBold).logical(), .italic = arg(args, kItalic).logical()});
  button->caption_font(font, size);
  Fl_Color caption;
  if (colour_of(arg(args, kColour), caption)) button->caption_colour(caption);
  // FLTK gives no focus to a widget whose visible focus is off, so Tab passes over this button.
  if (arg(args, kNoTabStop).logical()) button->visible_focus(0);
  if (arg(args, kInvisible).logical()) button->hide();
  // The id is the button's 1-based place in the table. With 4 entries present the button gets id
  // 5; a named font then adds a sixth entry that also carries id 5, and the next button gets 7.
  // end_program erases fonts by place, not by this id.
  const auto id = static_cast<std::int64_t>(state.controls.size() + 1);
  state.controls.push_back({std::string(kButtonEntry), 0, id});
  if (!arg(args, kFontName).text().empty()) state.controls.push_back({std::string(kFontEntry), 0, id});
  return {};
}

// From here on a button with a nil parent is dropped, until another window is defined.
Value end_window(Runtime& rt, Args) {
  state_of(rt).defining = nullptr;
  return {};
}

// Activates the named windows, skipping names that are not found. Unless kNoWait is set, it then
// blocks in FLTK's event loop until no window is shown; with kNoWait the script must call
// PROCESSMESSAGES to have events handled.
Value activate_window(Runtime& rt, Args args) {
  using namespace activate_arg;
  KitState& state = state_of(rt);
  const ArrayRef& names = arg(args, kWindows).array();
  if (names)
    for (const Value& name : names->items())
      if (KitWindow* w = state.find(name.text())) w->activate_window();
  if (arg(args, kNoWait).logical()) return {};
  Fl::run();
  // An error parked during the event loop surfaces here, in the script's own call. The exchange
  // empties the slot before throwing, so a later call does not raise the same error again.
  if (state.pending_error) std::rethrow_exception(std::exchange(state.pending_error, nullptr));
  return {};
}

// Gives 0 for an unknown name, and also for a window that has not been shown yet, since it has no
// system handle until then.
Value get_form_handle(Runtime& rt, Args args) {
  const KitWindow* w = state_of(rt).find(arg(args, 1).text());
  return Value(static_cast<std::int64_t>(w ? fl_xid(w) : 0));
}

Value process_messages(Runtime& rt, Args) {
  // Handles what is waiting and returns without blocking, unlike Fl::run; an error parked
  // meanwhile is raised just as in activate_window.
  Fl::check();
  KitState& state = state_of(rt);
  if (state.pending_error) std::rethrow_exception(std::exchange(state.pending_error, nullptr));
  return {};
}

}  // namespace

// The functions above have internal linkage, so scripts reach them only through the names set
// here.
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

}  // namespace qv::fltk
