// The window kit over a recording toolkit: what the window operations ask of a toolkit for the
// movie window (its frame, colours, icon, the buttons in creation order with their fonts), the
// control table and its releases, the handle lookup, clicks and an action's error crossing the
// message loop, and a toolkit that refuses a window, a button or a font.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "qv/gui_kit.hpp"
#include "qv/kit/install_toolkit.hpp"
#include "qv/kit/kit_state.hpp"
#include "qv/movie/movie_program.hpp"
#include "recording_toolkit.hpp"
#include "test_runtime.hpp"
#include "window_kit.hpp"

namespace qv::movie {
// The movie program's kit file gives the multimedia library's error texts; the actions here play
// nothing.
std::string media_error_text(std::int64_t error) { return "error " + std::to_string(error); }
}  // namespace qv::movie

namespace qv::test {
namespace {

// Holds only what differs between the buttons; their top, height, colour and font are the same for
// all five.
struct ButtonCase {
  const char* caption;
  int left;
  int width;
};

// In the order the program creates them.
constexpr std::array<ButtonCase, 5> kButtons{{{"[2] Play", 130, 100},
                                              {"[3] Pause", 250, 98},
                                              {"[1] Open", 10, 100},
                                              {"[4] Resume", 368, 110},
                                              {"[5] Close", 498, 100}}};
constexpr int kButtonTop = 10;
constexpr int kButtonHeight = 33;

// Gives each test its own runtime with the recording toolkit installed and the movie program
// registered. A test sets refusals or during_loop in the record first, then calls run_movie, then
// reads the record.
class KitOperations : public ::testing::Test {
 protected:
  KitOperations() {
    kit::install_toolkit(t.rt, std::make_unique<RecordingToolkit>(record));
    movie::register_movie_program(t.rt);
    // Set after the program is registered, so these versions are the ones a click reaches. Each
    // only notes its name, which lets a test check which actions ran and in what order.
    for (const char* name : {"MYOPEN", "MYPLAY", "MYPAUSE", "MYRESUME", "MYCLOSE"})
      t.rt.functions().set(name, [this, name](Runtime&, Args) {
        actions.push_back(name);
        return Value();
      });
  }

  void run_movie() { movie::run_movie_program(t.rt, {}); }
  // Asks by the runtime function's name, as a program would, instead of reading the kit's state.
  std::int64_t handle_of(const char* name) {
    const std::array<Value, 1> args{Value(name)};
    return t.rt.call("GETFORMHANDLE", args).integer();
  }
  GuiKit& kit() { return t.rt.seams().gui.active(); }

  ToolkitRecord record;  // before the runtime, which owns the toolkit that records here
  TestRuntime t;
  std::vector<std::string> actions;
};

// With during_loop empty the recorded message loop returns at once, so run_movie comes back and
// the window's spec can be examined.
TEST_F(KitOperations, TheMovieWindowReachesTheToolkitWithItsFrameColourAndIcon) {
  run_movie();
  ASSERT_EQ(record.windows.size(), 1u);
  const kit::WindowSpec& w = record.windows[0].spec;
  EXPECT_EQ(w.name, "win1");
  EXPECT_EQ(w.title, "Movie Sample");
  EXPECT_EQ(w.placement.left, 10);
  EXPECT_EQ(w.placement.top, 10);
  EXPECT_EQ(w.placement.width, 636);
  EXPECT_EQ(w.placement.height, 400);
  EXPECT_FALSE(w.frame.minimize_box);
  EXPECT_FALSE(w.frame.maximize_box);
  EXPECT_FALSE(w.frame.sizing_border);
  EXPECT_TRUE(w.frame.system_menu);
  EXPECT_TRUE(w.frame.title_bar);
  ASSERT_TRUE(w.background.has_value());
  EXPECT_EQ(w.background->red + w.background->green + w.background->blue, 0);
  EXPECT_TRUE(w.main);
  EXPECT_EQ(w.icon, "TELXICON");
  EXPECT_EQ(record.windows[0].activations, 1);
  EXPECT_EQ(record.loops, 1);
}

TEST_F(KitOperations, FiveButtonsInCreationOrderEachWithItsOwnCaptionFont) {
  run_movie();
  ASSERT_EQ(record.windows.size(), 1u);
  const std::vector<kit::ButtonSpec>& buttons = record.windows[0].buttons;
  ASSERT_EQ(buttons.size(), kButtons.size());
  for (std::size_t i = 0; i < kButtons.size(); ++i) {
    SCOPED_TRACE(kButtons[i].caption);
    const kit::ButtonSpec& b = buttons[i];
    EXPECT_EQ(b.caption, kButtons[i].caption);
    EXPECT_EQ(b.placement.left, kButtons[i].left);
    EXPECT_EQ(b.placement.top, kButtonTop);
    EXPECT_EQ(b.placement.width, kButtons[i].width);
    EXPECT_EQ(b.placement.height, kButtonHeight);
    ASSERT_TRUE(b.caption_colour.has_value());
    EXPECT_EQ(b.caption_colour->red, 0);
    EXPECT_EQ(b.caption_colour->green, 128);
    EXPECT_EQ(b.caption_colour->blue, 64);
    EXPECT_TRUE(b.tab_stop);
    // Entries are numbered from 1 in the order they are made: the first button is entry 1 with
    // font 2, the fifth is entry 9 with font 10.
    EXPECT_TRUE(b.visible);
    // Each button's entry in the control table is followed by its font's.
    EXPECT_EQ(b.font_entry, 2 * i + 2);
    // Has to hold before the lookup below, since at() throws for a missing entry.
    ASSERT_TRUE(record.fonts.count(b.font_entry));
    const kit::FontRequest& font = record.fonts.at(b.font_entry);
    EXPECT_EQ(font.name, "arial");
    EXPECT_EQ(font.size, 14);
    EXPECT_FALSE(font.bold || font.italic || font.underline || font.strike_out);
  }
  // The vector is indexed from 0, so entry n is found at n - 1. Buttons sit at the even indexes
  // and fonts at the odd ones.
  const std::vector<ControlEntry> table = kit().control_table();
  ASSERT_EQ(table.size(), 2 * kButtons.size());
  for (std::size_t i = 0; i < table.size(); ++i) {
    EXPECT_EQ(table[i].type, i % 2 == 0 ? "BUTTON" : "FONT") << i;
    EXPECT_EQ(table[i].parent, RecordingToolkit::kFirstHandle) << i;
    // A font carries the id of its button, which is the button's own entry number: indexes 4 and 5
    // both give 5.
    EXPECT_EQ(table[i].id, static_cast<std::int64_t>(i - i % 2 + 1)) << i;
  }
}

TEST_F(KitOperations, ClicksRunTheActionsAndTheHandleIsTheToolkits) {
  // Clicks have to happen inside the loop, while run_movie is still running. The handlers are kept
  // in creation order, hence 2 for Open although its caption says 1.
  record.during_loop = [this] {
    record.windows.at(0).clicks.at(2)();  // [1] Open
    record.windows.at(0).clicks.at(0)();  // [2] Play
  };
  run_movie();
  EXPECT_EQ(actions, (std::vector<std::string>{"MYOPEN", "MYPLAY"}));
  // The window is named win1, so this also shows that the lookup ignores case; an unknown name
  // gives 0.
  EXPECT_EQ(handle_of("WIN1"), static_cast<std::int64_t>(RecordingToolkit::kFirstHandle));
  EXPECT_EQ(handle_of("nowindow"), 0);
  EXPECT_EQ(record.loop_ends, 0);
}

TEST_F(KitOperations, AnActionsErrorEndsTheLoopAndIsRaisedAfterIt) {
  // Replaces the recording MYCLOSE with one that calls a function nobody defined, which raises the
  // error. Handler 4 is the Close button.
  t.rt.functions().set("MYCLOSE", [](Runtime& rt, Args) -> Value { return rt.call("LOSTPROCEDURE", {}); });
  record.during_loop = [this] { record.windows.at(0).clicks.at(4)(); };
  EXPECT_THROW(run_movie(), RaisedError);
  EXPECT_EQ(record.loop_ends, 1);
  ASSERT_EQ(t.errors.size(), 1u);
  EXPECT_EQ(t.errors[0].operation, "LOSTPROCEDURE");
  // Raised once: the pump after it finds nothing pending.
  record.during_loop = nullptr;
  // pump_messages runs during_loop too, so had it not been cleared the click would be repeated and
  // raise a new error.
  EXPECT_NO_THROW(t.rt.call("PROCESSMESSAGES", {}));
  EXPECT_EQ(record.pumps, 1);
}

TEST_F(KitOperations, ErasingAFontAndReleasingAHotKeyClearTheirEntries) {
  run_movie();
  // Five buttons with their fonts make ten entries, so 2 is the first button's font, while 0 and
  // 11 lie just outside and never reach the toolkit.
  kit().erase_font(2);
  kit().erase_font(0);   // before the table
  kit().erase_font(11);  // past it
  EXPECT_EQ(record.erased_fonts, (std::vector<std::size_t>{2}));
  // A cleared entry keeps its place with an empty type, so later entries keep their numbers: the
  // second button's font is still at index 3.
  EXPECT_EQ(kit().control_table()[1].type, "");
  EXPECT_EQ(kit().control_table()[3].type, "FONT");

  constexpr std::int64_t kHotKey = 7;
  // Put into the table by hand. It becomes entry 11, so it has to come after the erase_font(11)
  // above, which relies on that number being past the end.
  t.rt.service<kit::KitState>().controls.push_back({"HOTKEY", RecordingToolkit::kFirstHandle, kHotKey});
  kit().release_hot_key(RecordingToolkit::kFirstHandle, kHotKey);
  ASSERT_EQ(record.released_hot_keys.size(), 1u);
  EXPECT_EQ(record.released_hot_keys[0].second, kHotKey);
  EXPECT_EQ(kit().control_table().back().type, "");
}

// A null owner is recorded as handle 0. Once the window exists its handle 0x1000 appears in
// decimal, giving "4096 Stop: with the window".
TEST_F(KitOperations, AStopBoxIsOwnedByTheMainWindow) {
  kit().message_stop("before any window", "Stop");
  run_movie();
  kit().message_stop("with the window", "Stop");
  EXPECT_EQ(record.boxes, (std::vector<std::string>{"0 Stop: before any window",
                                                    std::to_string(RecordingToolkit::kFirstHandle) +
                                                        " Stop: with the window"}));
}

// A refusal does not throw: run_movie returns normally after an error box without an owner. No
// font is requested either, so nothing is left in the control table.
TEST_F(KitOperations, ARefusedWindowIsReportedAndItsButtonsGoNowhere) {
  record.refuse_windows = true;
  run_movie();
  EXPECT_EQ(record.boxes, (std::vector<std::string>{"0 Error: Cannot create the window \"win1\""}));
  EXPECT_TRUE(record.fonts.empty());
  EXPECT_TRUE(kit().control_table().empty());
  EXPECT_EQ(handle_of("win1"), 0);
}

TEST_F(KitOperations, ARefusedButtonIsReportedAndGivesItsFontBack) {
  record.refuse_buttons = true;
  run_movie();
  ASSERT_EQ(record.boxes.size(), kButtons.size());
  EXPECT_EQ(record.boxes[0], std::to_string(RecordingToolkit::kFirstHandle) +
                                 " Error: Cannot create the button \"btnPlay\"");
  // The font is made before its button, as entry 2. When the button is refused both entries go
  // away, so the next button starts again at 1 and its font is 2 once more.
  EXPECT_EQ(record.erased_fonts, (std::vector<std::size_t>{2, 2, 2, 2, 2}));
  EXPECT_TRUE(kit().control_table().empty());
}

// Font entry 0 stands for the default font. The refused fonts leave no gaps in the table: it holds
// five BUTTON entries in a row.
TEST_F(KitOperations, ARefusedFontLeavesTheButtonOnTheDefaultFont) {
  record.refuse_fonts = true;
  run_movie();
  ASSERT_EQ(record.windows.at(0).buttons.size(), kButtons.size());
  for (const kit::ButtonSpec& b : record.windows[0].buttons) EXPECT_EQ(b.font_entry, 0u) << b.caption;
  const std::vector<ControlEntry> table = kit().control_table();
  ASSERT_EQ(table.size(), kButtons.size());
  for (const ControlEntry& e : table) EXPECT_EQ(e.type, "BUTTON");
}

}  // namespace
}  // namespace qv::test
