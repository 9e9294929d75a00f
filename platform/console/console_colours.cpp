// Colours in the runtime's notation, parsed once and written as ANSI sequences.
#include <string>

#include "qv/terminal_console.hpp"

namespace qv {

namespace {

constexpr int kWhite = 7;
constexpr int kRedBit = 1;
constexpr int kGreenBit = 2;
constexpr int kBlueBit = 4;

// Colour letters: N black, B blue, G green, R red; combinations mix them (BG cyan, RB magenta,
// GR brown/yellow, W white). "+" makes the foreground bright.
int colour_index(std::string_view letters) {
  if (letters == "N" || letters.empty()) return 0;
  if (letters == "W") return kWhite;
  int index = 0;
  for (char c : letters) {
    switch (c) {
      case 'R': case 'r': index |= kRedBit; break;
      case 'G': case 'g': index |= kGreenBit; break;
      case 'B': case 'b': index |= kBlueBit; break;
      default: return -1;
    }
  }
  return index;
}

constexpr int kForegroundBase = 30;
constexpr int kBrightForegroundBase = 90;
constexpr int kBackgroundBase = 40;

}  // namespace

std::optional<ConsoleColours> parse_colours(std::string_view colour) {
  const std::size_t slash = colour.find('/');
  std::string_view fg = colour.substr(0, slash);
  std::string_view bg = slash == std::string_view::npos ? std::string_view() : colour.substr(slash + 1);
  const bool bright = !fg.empty() && fg.back() == '+';
  if (bright) fg.remove_suffix(1);
  const int f = colour_index(fg);
  const int b = colour_index(bg);
  if (f < 0 || b < 0) return std::nullopt;
  return ConsoleColours{f, b, bright};
}

std::string ansi_colour(std::string_view colour) {
  const std::optional<ConsoleColours> c = parse_colours(colour);
  if (!c) return "";
  return "\x1b[" + std::to_string((c->bright ? kBrightForegroundBase : kForegroundBase) + c->foreground) + ";" +
         std::to_string(kBackgroundBase + c->background) + "m";
}

}  // namespace qv
