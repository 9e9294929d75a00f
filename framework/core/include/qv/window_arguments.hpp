#pragma once
// Argument positions of the GUI kit's window, owner-button and activation calls, as the
// generated program passes them and every windowing kit reads them.

#include <cstddef>

namespace qv {

namespace window_arg {
inline constexpr std::size_t kCount = 52;
inline constexpr std::size_t kName = 1, kTitle = 2, kLeft = 3, kTop = 4, kWidth = 5, kHeight = 6;
inline constexpr std::size_t kNoMinimize = 7, kNoMaximize = 8, kNoSize = 9, kNoSysMenu = 10, kNoCaption = 11;
inline constexpr std::size_t kMinTrack = 12, kMaxTrack = 13;
inline constexpr std::size_t kBackColour = 20, kHidden = 22, kTopmost = 23, kMain = 24, kIcon = 25, kChild = 26;
inline constexpr std::size_t kHelpButton = 42, kNoAutoRelease = 46, kMdi = 51, kPalette = 52;
}  // namespace window_arg

namespace button_arg {
inline constexpr std::size_t kCount = 33;
inline constexpr std::size_t kName = 1, kParent = 2, kLeft = 3, kTop = 4, kCaption = 5, kAction = 6, kWidth = 7;
inline constexpr std::size_t kHeight = 8, kTooltip = 10, kFlat = 13, kOpaque = 14, kInvisible = 16, kNoTabStop = 17;
inline constexpr std::size_t kDefault = 18, kFontName = 20, kFontSize = 21, kBold = 22, kItalic = 23;
inline constexpr std::size_t kUnderline = 24, kStrikeOut = 25, kColour = 30;
// Runs of flags the generated program always passes false.
inline constexpr std::size_t kFalseFrom1 = 26, kFalseTo1 = 28, kFalseFrom2 = 31, kFalseTo2 = 33;
}  // namespace button_arg

namespace activate_arg {
inline constexpr std::size_t kWindows = 1, kNoWait = 2;
}  // namespace activate_arg

}  // namespace qv
