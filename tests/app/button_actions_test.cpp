// The buttons' actions: exact command texts, CALLDLL32's arguments and the generated lines.
#include <gtest/gtest.h>

#include <memory>

#include "movie_fixture.hpp"
#include "open_result.hpp"
#include "qv/gui_kit.hpp"
#include "qv/stderr_gui_kit.hpp"

namespace qv::test {
namespace {

// One expected library call: the exact command text, and the generated line its procedure must be
// on when the call is made.
struct Command {
  std::string text;
  int line;
};

// A button, the procedure behind it, and the commands one press must send, in order.
struct Action {
  const char* button;
  const char* procedure;
  std::vector<Command> commands;
};

// Texts are compared character by character, so the two blanks after AVIvideo and the blank ending
// the put command belong to the expectation. The parent number 1234567 is the recording kit's
// default window_handle.
const std::vector<Action> kActions{
    {"btnOpen", "MYOPEN", {{"open \"test.avi\" type AVIvideo  alias mymovie style child parent 1234567", 111}}},
    {"btnPlay", "MYPLAY", {{"put mymovie window client at 90 50 400 300 ", 114}, {"play mymovie", 115}}},
    {"btnPause", "MYPAUSE", {{"pause mymovie", 118}}},
    {"btnResume", "MYRESUME", {{"resume mymovie", 121}}},
    {"btnClose", "MYCLOSE", {{"close mymovie", 124}}},
};

class ButtonActions : public MovieFixture, public ::testing::WithParamInterface<Action> {};

TEST_P(ButtonActions, SendTheirCommandsFromInsideTheLoop) {
  const Action& a = GetParam();
  // start() runs this while _ACTIVATEWINDOW is on the call stack, so the press happens with the
  // start-up frames still active.
  kit.during_loop = [&](Runtime& r) { kit.press(r, a.button); };
  start();
  // Checked fatally because the loop below indexes library_calls by the position of the expected
  // command.
  ASSERT_EQ(kit.library_calls.size(), a.commands.size());
  for (std::size_t i = 0; i < a.commands.size(); ++i) {
    const RecordedCall& call = kit.library_calls[i];
    ASSERT_EQ(call.args.size(), 6u);
    EXPECT_EQ(call.args[0].text(), "mciSendString");
    EXPECT_EQ(call.args[1].text(), "winmm.dll");
    EXPECT_EQ(call.args[2].text(), a.commands[i].text);
    // After the command text come the remaining mciSendStringA arguments in order: no reply
    // buffer, the reply length 128 and no callback window.
    EXPECT_TRUE(call.args[3].identical(Value(0)));
    EXPECT_TRUE(call.args[4].identical(Value(128)));
    EXPECT_TRUE(call.args[5].identical(Value(0)));
    // Innermost first. The second command of btnPlay, for example, must show MYPLAY at 115, then
    // R8555908324_1 at 103, where the window is activated, then MAIN at 0.
    const std::vector<Frame> frames{{a.procedure, a.commands[i].line}, {"R8555908324_1", 103}, {"MAIN", 0}};
    EXPECT_EQ(call.frames, frames) << a.commands[i].text;
  }
}

// The procedure name becomes the test name's suffix, for example MYOPEN. It must stay unique and
// alphanumeric, as GoogleTest requires of parameter names.
INSTANTIATE_TEST_SUITE_P(EachButton, ButtonActions, ::testing::ValuesIn(kActions),
                         [](const auto& param_info) { return std::string(param_info.param.procedure); });

class OpenCommand : public MovieFixture {};

TEST_F(OpenCommand, AsksForTheWindowHandleFirstAndKeepsNoWorkingValues) {
  kit.during_loop = [&](Runtime& r) { kit.press(r, "btnOpen"); };
  start();
  const auto lookups = kit.calls_of("GETFORMHANDLE");
  ASSERT_EQ(lookups.size(), 1u);
  EXPECT_EQ(lookups[0]->args.at(0).text(), "win1");
  EXPECT_EQ(lookups[0]->frames.front(), (Frame{"MYOPEN", 106}));
  // Looked up after start() has returned, so a working variable that outlived the procedure would
  // still be found here.
  EXPECT_FALSE(rt().variables().exists("MYHANDLE"));
  EXPECT_FALSE(rt().variables().exists("MYCMD"));
}

// Zero, a negative number and one too large for 32 bits must be written without padding.
TEST_F(OpenCommand, PutsOneBlankBeforeAnyHandle) {
  struct Case {
    std::int64_t handle;
    const char* tail;
  };
  for (const Case& c : std::vector<Case>{{1234567, "parent 1234567"}, {0, "parent 0"}, {-5, "parent -5"},
                                         {98765432109LL, "parent 98765432109"}}) {
    // The kit lives across the cases, so without this index 0 would still be the first case's
    // call. kit_calls is kept, and press() therefore finds the button defined in the first round.
    kit.library_calls.clear();
    kit.window_handle = c.handle;
    kit.during_loop = [&](Runtime& r) { kit.press(r, "btnOpen"); };
    start();
    ASSERT_EQ(kit.library_calls.size(), 1u);
    const std::string& text = kit.library_calls[0].args[2].text();
    // The tail itself fixes one blank between parent and the number. The two checks together fix
    // one blank before parent as well.
    EXPECT_TRUE(text.ends_with(std::string(" ") + c.tail)) << text;
    EXPECT_FALSE(text.ends_with(std::string("  ") + c.tail)) << text;
  }
}

// Records the panels the program asks for; the rest as the kit without windows.
struct ShownPanel {
  std::uintptr_t parent;
  int left, top, width, height;
  std::string text;
  // Compares every field, so one vector comparison covers place, text and order of the panels.
  bool operator==(const ShownPanel&) const = default;
};

// Forwards to a StderrGuiKit, except that show_panel records. The runtime owns the kit, so the
// list belongs to the test and must be alive whenever a panel is shown.
class PanelRecordingKit final : public GuiKit {
 public:
  explicit PanelRecordingKit(std::vector<ShownPanel>& shown) : shown_(shown) {}
  void message_stop(std::string_view text, std::string_view title) override { rest_.message_stop(text, title); }
  void release_hot_key(std::uintptr_t parent, std::int64_t id) override { rest_.release_hot_key(parent, id); }
  void erase_font(std::size_t index) override { rest_.erase_font(index); }
  std::vector<ControlEntry> control_table() const override { return rest_.control_table(); }
  void show_panel(std::uintptr_t parent, PanelArea area, std::string_view text) override {
    shown_.push_back({parent, area.left, area.top, area.width, area.height, std::string(text)});
  }

 private:
  void end_process(int code) override { rest_.exit_process(code); }

  std::vector<ShownPanel>& shown_;
  StderrGuiKit rest_;
};

// The procedure ignores the open's result; the window shows why over the video's rectangle, and
// a later successful open takes it away. Only the open's result reaches the window.
TEST_F(OpenCommand, ShowsAFailedOpenOnAPanelOverTheVideo) {
  std::vector<ShownPanel> shown;
  rt().seams().gui.install(std::make_unique<PanelRecordingKit>(shown));
  // Both the first open and the play get 275, yet the play must add no panel. The second open gets
  // 0 and must send an empty text, so three presses leave two entries.
  kit.library_result = 275;
  kit.during_loop = [&](Runtime& r) {
    kit.press(r, "btnOpen");
    kit.press(r, "btnPlay");
    kit.library_result = 0;
    kit.press(r, "btnOpen");
  };
  start();
  const std::vector<ShownPanel> expected{
      {1234567, movie::kVideoLeft, movie::kVideoTop, movie::kVideoWidth, movie::kVideoHeight,
       "Cannot open test.avi: library text of error 275 (error 275)"},
      {1234567, movie::kVideoLeft, movie::kVideoTop, movie::kVideoWidth, movie::kVideoHeight, ""}};
  EXPECT_EQ(shown, expected);
}

// The three cases are a reason supplied by the library, an empty reason with -2000 for a library
// that cannot be called, and an empty reason with another number.
TEST(OpenFailureText, NamesTheFileTheReasonAndTheNumber) {
  EXPECT_EQ(movie::open_failure_text(275, "The file could not be found."),
            "Cannot open test.avi: The file could not be found. (error 275)");
  EXPECT_EQ(movie::open_failure_text(-2000, ""),
            "Cannot open test.avi: mciSendString in winmm.dll cannot be called. (error -2000)");
  EXPECT_EQ(movie::open_failure_text(999, ""), "Cannot open test.avi: the multimedia interface refused it. (error 999)");
}

}  // namespace
}  // namespace qv::test
