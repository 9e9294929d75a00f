// R8555908324_1: defines the movie window and its buttons, shows it and runs its message loop.
#include <array>
#include <vector>

#include "qv/movie/generated_lines.hpp"
#include "qv/movie/procedures.hpp"
#include "qv/movie/window_layout.hpp"
#include "qv/runtime.hpp"
#include "qv/window_arguments.hpp"

namespace qv::movie {

namespace {

// Runs parallel to kButtons by index, so a button moved or added there needs the same change here:
// index 2 is btnOpen in both.
constexpr std::array<int, 5> kButtonLines{line::kDefineBtnPlay, line::kDefineBtnPause, line::kDefineBtnOpen,
                                          line::kDefineBtnResume, line::kDefineBtnClose};

// Positions count from 1 as in the generated call, so position 1 fills args[0]. pos must lie
// between 1 and the vector's size; nothing checks it.
void put(std::vector<Value>& args, std::size_t pos, Value v) { args[pos - 1] = std::move(v); }

std::vector<Value> window_definition() {
  using namespace window_arg;
  // The list has its full length from the start, and a position not filled below keeps the default
  // Value.
  std::vector<Value> a(kCount);
  put(a, kName, Value(kWindowName));
  put(a, kTitle, Value(kWindowTitle));
  put(a, kLeft, Value(kWindowLeft));
  put(a, kTop, Value(kWindowTop));
  put(a, kWidth, Value(kWindowWidth));
  put(a, kHeight, Value(kWindowHeight));
  put(a, kNoMinimize, Value(true));
  put(a, kNoMaximize, Value(true));
  put(a, kNoSize, Value(true));
  put(a, kNoSysMenu, Value(false));
  put(a, kNoCaption, Value(false));
  put(a, kMinTrack, Value(Array::of_size(2)));
  put(a, kMaxTrack, Value(Array::of_size(2)));
  put(a, kBackColour, Value(record({0, 0, 0})));
  put(a, kHidden, Value(false));
  put(a, kTopmost, Value(false));
  put(a, kMain, Value(true));
  put(a, kIcon, Value(kWindowIcon));
  put(a, kChild, Value(false));
  put(a, kHelpButton, Value(false));
  put(a, kNoAutoRelease, Value(false));
  put(a, kMdi, Value(false));
  put(a, kPalette, Value(false));
  return a;
}

// The click runs the action procedure through the registry, like the generated code block.
Value action_closure(std::string_view procedure) {
  // The closure outlives this call, so it captures its own string and not the view it was given.
  const std::string name(procedure);
  // The name is looked up at the click and not here, so the procedure must be registered by then.
  // For MYPLAY the closure's text reads "{|| MYPLAY() }".
  auto closure = std::make_shared<const Closure>(
      Closure{[name](Runtime& rt, Args) { return rt.call(name, {}); }, "{|| " + name + "() }"});
  return Value(ClosureRef(closure));
}

std::vector<Value> button_definition(const ButtonLayout& b) {
  using namespace button_arg;
  std::vector<Value> a(kCount);
  put(a, kName, Value(b.name));
  put(a, kLeft, Value(b.left));
  put(a, kTop, Value(kButtonTop));
  put(a, kCaption, Value(b.caption));
  put(a, kAction, action_closure(b.action));
  put(a, kWidth, Value(b.width));
  put(a, kHeight, Value(kButtonHeight));
  put(a, kTooltip, Value(""));
  // These positions are set to false explicitly, which differs from leaving them at the default
  // Value.
  for (std::size_t pos : {kFlat, kOpaque, kInvisible, kNoTabStop, kDefault, kBold, kItalic, kUnderline, kStrikeOut})
    put(a, pos, Value(false));
  put(a, kFontName, Value(kButtonFont));
  put(a, kFontSize, Value(kButtonFontSize));
  put(a, kColour, Value(record({kCaptionColour[0], kCaptionColour[1], kCaptionColour[2]})));
  for (std::size_t pos = kFalseFrom1; pos <= kFalseTo1; ++pos) put(a, pos, Value(false));
  for (std::size_t pos = kFalseFrom2; pos <= kFalseTo2; ++pos) put(a, pos, Value(false));
  return a;
}

}  // namespace

// Each line number is set before its call, so a failure inside the call is reported against the
// right step. The window must be defined first, and its buttons come before _ENDWINDOW.
Value main_resistance(Runtime& rt, Args) {
  CallStack::Guard frame(rt.call_stack(), "R8555908324_1");
  frame.line(line::kDefineWindow);
  rt.call("_DEFINEWINDOW", window_definition());
  for (std::size_t i = 0; i < kButtons.size(); ++i) {
    frame.line(kButtonLines[i]);
    rt.call("_DEFINEOWNERBUTTON", button_definition(kButtons[i]));
  }
  frame.line(line::kEndWindow);
  rt.call("_ENDWINDOW", {});
  frame.line(line::kActivateWindow);
  // The window names travel as an array, here with the single entry "win1".
  const std::array<Value, 2> activate{Value(record({Value(kWindowName)})), Value(false)};
  rt.call("_ACTIVATEWINDOW", activate);
  return {};
}

}  // namespace qv::movie
