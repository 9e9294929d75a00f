/*
 * Fixed sizes, texts and names from which the main resistance builds the window and its buttons,
 * with no code of its own.
 */
#pragma once
// The movie window and its five owner-drawn buttons, in the order they are created.

#include <array>
#include <cstdint>
#include <string_view>

namespace qv::movie {

// MYOPEN passes this same name to GETFORMHANDLE to find the window that the video becomes a child
// of.
inline constexpr std::string_view kWindowName = "win1";
inline constexpr std::string_view kWindowTitle = "Movie Sample";
inline constexpr int kWindowLeft = 10;
inline constexpr int kWindowTop = 10;
inline constexpr int kWindowWidth = 636;
inline constexpr int kWindowHeight = 400;
inline constexpr std::string_view kWindowIcon = "TELXICON";

inline constexpr std::string_view kButtonFont = "arial";
inline constexpr int kButtonFontSize = 14;
inline constexpr std::array<std::int64_t, 3> kCaptionColour{0, 128, 64};
inline constexpr int kButtonTop = 10;
inline constexpr int kButtonHeight = 33;

struct ButtonLayout {
  std::string_view name;
  std::string_view caption;
  int left;
  int width;
  std::string_view action;  // the procedure the click runs
};

// Creation order is not screen order: btnOpen is third here but leftmost at 10. Neighbours on
// screen stand 20 apart, as 10 + 100 + 20 = 130.
inline constexpr std::array<ButtonLayout, 5> kButtons{{
    {"btnPlay", "[2] Play", 130, 100, "MYPLAY"},
    {"btnPause", "[3] Pause", 250, 98, "MYPAUSE"},
    {"btnOpen", "[1] Open", 10, 100, "MYOPEN"},
    {"btnResume", "[4] Resume", 368, 110, "MYRESUME"},
    {"btnClose", "[5] Close", 498, 100, "MYCLOSE"},
}};

}  // namespace qv::movie
