// The Win32 kit in process under Wine: the movie window as the kit makes it (frame, client size,
// icon, the owner-drawn buttons in place and in Tab order), the handle lookup, clicks and Enter
// running the actions, the pump that never waits, an action's error crossing the message loop,
// and the control table with its fonts and hot keys.
#include <gtest/gtest.h>

#include <windows.h>

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "qv/kit/kit_state.hpp"
#include "qv/movie/movie_program.hpp"
#include "qv/win32_gui.hpp"
#include "test_runtime.hpp"
#include "win32_toolkit.hpp"

namespace qv::test {
namespace {

// The size inside the frame, without caption and borders.
constexpr int kClientWidth = 636;
constexpr int kClientHeight = 400;
constexpr int kHotKeyId = 7;

// Left edge and width differ from button to button. All five share top 10 and height 33, which the
// test checks directly.
struct ButtonSpot {
  int left;
  int width;
};

// Holds up to 63 characters and cuts longer texts. The zeroed buffer gives an empty string when
// the window has no text.
std::string text_of(HWND window) {
  char text[64] = {};
  ::GetWindowTextA(window, text, sizeof text);
  return text;
}

// Installs the real kit, then the movie program, then puts recorders in place of the five button
// procedures. The recorders have to come last, because registering the program sets those names
// too. A click therefore adds a name to actions and sends nothing to the multimedia library.
class Win32Kit : public ::testing::Test {
 protected:
  Win32Kit() {
    installed = install_win32_gui(t.rt);
    movie::register_movie_program(t.rt);
    for (const char* name : {"MYOPEN", "MYPLAY", "MYPAUSE", "MYRESUME", "MYCLOSE"})
      t.rt.functions().set(name, [this, name](Runtime&, Args) {
        actions.push_back(name);
        return Value();
      });
  }

  // Start-up as the program runs it; the loop ends at once on a quit message posted before it.
  HWND start_movie_window() {
    ::PostQuitMessage(0);
    // The posted quit ends the message loop, but the window stays, and the tests work on it
    // afterwards.
    movie::run_movie_program(t.rt, {});
    return handle();
  }
  // Gives a null handle when the lookup returns 0.
  HWND handle() {
    const std::array<Value, 1> name{Value("win1")};
    return reinterpret_cast<HWND>(static_cast<std::intptr_t>(t.rt.call("GETFORMHANDLE", name).integer()));
  }
  // Keyed by caption, so the window order is lost and two equal captions would count as one. The
  // size check in the placement test would notice that.
  std::map<std::string, HWND> buttons(HWND window) {
    std::map<std::string, HWND> found;
    for (HWND child = ::GetWindow(window, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
      found[text_of(child)] = child;
    return found;
  }
  void pump() { t.rt.call("PROCESSMESSAGES", {}); }

  TestRuntime t;
  bool installed = false;
  std::vector<std::string> actions;
};

TEST_F(Win32Kit, MakesTheMovieWindowWithItsFrameSizeAndIcon) {
  ASSERT_TRUE(installed);
  const HWND window = start_movie_window();
  ASSERT_TRUE(::IsWindow(window));
  EXPECT_TRUE(::IsWindowVisible(window));
  EXPECT_EQ(text_of(window), "Movie Sample");
  RECT client{};
  ::GetClientRect(window, &client);
  // The client area is measured because the outer size varies with the caption and border widths
  // of the system.
  EXPECT_EQ(client.right - client.left, kClientWidth);
  EXPECT_EQ(client.bottom - client.top, kClientHeight);
  const auto style = static_cast<DWORD>(::GetWindowLongPtrA(window, GWL_STYLE));
  // WS_CAPTION is made of two bits, so the whole mask is compared. A test for nonzero would accept
  // a window with just a border.
  EXPECT_EQ(style & (WS_CAPTION | WS_SYSMENU), static_cast<DWORD>(WS_CAPTION | WS_SYSMENU));
  EXPECT_EQ(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME | WS_CHILD), 0u);
  EXPECT_NE(::SendMessageA(window, WM_GETICON, ICON_BIG, 0), 0) << "TELXICON";
  const std::array<Value, 1> unknown{Value("nowindow")};
  // A name that was not defined must give 0, not the handle of the window that is open.
  EXPECT_EQ(t.rt.call("GETFORMHANDLE", unknown).integer(), 0);
}

TEST_F(Win32Kit, PlacesFiveOwnerDrawnButtonsInCreationTabOrder) {
  ASSERT_TRUE(installed);
  const HWND window = start_movie_window();
  // Each caption is followed by its left edge and width. Open covers 10 to 110, for example, and
  // Play starts at 130.
  const std::map<std::string, ButtonSpot> expected{{"[1] Open", {10, 100}},   {"[2] Play", {130, 100}},
                                                   {"[3] Pause", {250, 98}},  {"[4] Resume", {368, 110}},
                                                   {"[5] Close", {498, 100}}};
  const std::map<std::string, HWND> found = buttons(window);
  ASSERT_EQ(found.size(), expected.size());
  for (const auto& [caption, spot] : expected) {
    SCOPED_TRACE(caption);
    ASSERT_TRUE(found.count(caption));
    const HWND b = found.at(caption);
    RECT r{};
    ::GetWindowRect(b, &r);
    ::MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&r), 2);
    EXPECT_EQ(r.left, spot.left);
    EXPECT_EQ(r.top, 10);
    EXPECT_EQ(r.right - r.left, spot.width);
    EXPECT_EQ(r.bottom - r.top, 33);
    const auto style = static_cast<DWORD>(::GetWindowLongPtrA(b, GWL_STYLE));
    // Button types are numbers within the mask, not separate bits, so the masked value must equal
    // BS_OWNERDRAW.
    EXPECT_EQ(style & BS_TYPEMASK, static_cast<DWORD>(BS_OWNERDRAW));
    EXPECT_TRUE(style & WS_TABSTOP);
  }
  // Tab follows the order of creation: Play, Pause, Open, Resume, Close.
  std::vector<std::string> tab_order;
  HWND item = ::GetNextDlgTabItem(window, nullptr, FALSE);
  // The search wraps round to the first button after the last, so the count ends the loop, and the
  // null check covers a window without tab stops.
  for (std::size_t i = 0; item && i < expected.size(); ++i, item = ::GetNextDlgTabItem(window, item, FALSE))
    tab_order.push_back(text_of(item));
  EXPECT_EQ(tab_order, (std::vector<std::string>{"[2] Play", "[3] Pause", "[1] Open", "[4] Resume", "[5] Close"}));
}

TEST_F(Win32Kit, AClickAndEnterOnTheFocusedButtonRunTheirActions) {
  ASSERT_TRUE(installed);
  const HWND window = start_movie_window();
  const std::map<std::string, HWND> found = buttons(window);
  ::SendMessageA(window, WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(found.at("[3] Pause")), BN_CLICKED),
                 reinterpret_cast<LPARAM>(found.at("[3] Pause")));
  ::SetFocus(found.at("[1] Open"));
  ::PostMessageA(found.at("[1] Open"), WM_KEYDOWN, VK_RETURN, 0);
  pump();
  EXPECT_EQ(actions, (std::vector<std::string>{"MYPAUSE", "MYOPEN"}));
}

TEST_F(Win32Kit, ThePumpEmptiesTheQueueAndNeverWaits) {
  ASSERT_TRUE(installed);
  const HWND window = start_movie_window();
  pump();  // an empty queue: returns at once
  // Three messages, so a pump that handled one per call would leave two behind.
  for (int i = 0; i < 3; ++i) ::PostMessageA(window, WM_NULL, 0, 0);
  pump();
  MSG left;
  // Looks without removing or waiting, and a false result means the queue is empty.
  EXPECT_FALSE(::PeekMessageA(&left, nullptr, 0, 0, PM_NOREMOVE));
}

// An exception must not unwind through the system's window procedure call. The error therefore has
// to be held until the loop has ended and then leave _ACTIVATEWINDOW as RaisedError.
TEST_F(Win32Kit, AnActionsErrorEndsTheLoopAndIsRaisedAfterIt) {
  ASSERT_TRUE(installed);
  const HWND window = start_movie_window();
  // Replaced after the window was made and still effective, because the button's action looks the
  // procedure up by name when it runs.
  t.rt.functions().set("MYCLOSE", [](Runtime& rt, Args) -> Value { return rt.call("LOSTPROCEDURE", {}); });
  const HWND close = buttons(window).at("[5] Close");
  ::PostMessageA(window, WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(close), BN_CLICKED), reinterpret_cast<LPARAM>(close));
  const std::array<Value, 2> activate{Value(record({Value("win1")})), Value(false)};
  EXPECT_THROW(t.rt.call("_ACTIVATEWINDOW", activate), RaisedError);
  // The error must be reported once, although it passes from the action through the loop to the
  // caller.
  ASSERT_EQ(t.errors.size(), 1u);
  EXPECT_EQ(t.errors[0].operation, "LOSTPROCEDURE");
}

TEST_F(Win32Kit, ControlTableHoldsButtonsAndFontsAndReleasesThem) {
  ASSERT_TRUE(installed);
  const HWND window = start_movie_window();
  GuiKit& kit = t.rt.seams().gui.active();
  std::vector<ControlEntry> table = kit.control_table();
  // Five buttons with two entries each: the even indexes are the buttons and the odd ones their
  // fonts.
  ASSERT_EQ(table.size(), 10u);
  for (std::size_t i = 0; i < table.size(); ++i) {
    EXPECT_EQ(table[i].type, i % 2 == 0 ? "BUTTON" : "FONT") << i;
    EXPECT_EQ(table[i].parent, reinterpret_cast<std::uintptr_t>(window)) << i;
  }
  kit::KitState& state = t.rt.service<kit::KitState>();
  const win32::CaptionFonts& fonts = static_cast<const win32::Win32Toolkit&>(state.toolkit()).fonts();
  // Font numbers count from 1, so number 2 is entry 1 of the table, the first button's font.
  const HFONT caption_font = fonts.font(2);
  LOGFONTA font{};
  // For a font, GetObjectA returns the number of bytes copied, so the full size shows that the
  // handle is a live font.
  ASSERT_EQ(::GetObjectA(caption_font, sizeof font, &font), static_cast<int>(sizeof font));
  EXPECT_STREQ(font.lfFaceName, "arial");
  EXPECT_EQ(font.lfWeight, FW_NORMAL);
  kit.erase_font(2);
  // The table is fetched again because control_table() returns a copy. An erased entry keeps its
  // place with an empty type, so later numbers do not shift.
  EXPECT_EQ(kit.control_table()[1].type, "");
  // After the erase, the lookup falls back to the system's stock font.
  EXPECT_EQ(fonts.font(2), static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT)));

  // Registering can fail when the combination is taken. The button and font checks above have
  // already run by then.
  if (!::RegisterHotKey(window, kHotKeyId, MOD_ALT, 'Q')) GTEST_SKIP() << "no hot keys here";
  // The key was registered by the test and not through the kit, so its entry is added by hand for
  // release_hot_key to find.
  state.controls.push_back({"HOTKEY", reinterpret_cast<std::uintptr_t>(window), kHotKeyId});
  kit.release_hot_key(reinterpret_cast<std::uintptr_t>(window), kHotKeyId);
  EXPECT_EQ(kit.control_table().back().type, "");
  // Unregistering succeeds just while the key is registered, so a failure here shows that the kit
  // released it.
  EXPECT_FALSE(::UnregisterHotKey(window, kHotKeyId)) << "the kit left the hot key registered";
}

}  // namespace
}  // namespace qv::test
