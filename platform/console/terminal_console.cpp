/*
 * Drives a POSIX terminal with ANSI sequences and termios. A colour is split at the slash, each
 * half becomes a three-bit index, and the resulting sequence goes out through write, as does the
 * clear-screen sequence. Keyboard handling applies only when standard input is a terminal, so a
 * piped run does not wait.
 */
#include "qv/terminal_console.hpp"

#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace qv {

namespace {

// Colour letters: N black, B blue, G green, R red; combinations mix them (BG cyan, RB magenta,
// GR brown/yellow, W white). "+" makes the foreground bright.
int colour_index(std::string_view letters) {
  // An empty half counts as black, so "W" alone means white on black.
  if (letters == "N" || letters.empty()) return 0;
  if (letters == "W") return 7;
  // Bits are combined with OR, so the order of letters does not matter: "BG" and "GB" both give 4
  // | 2 = 6.
  int index = 0;
  for (char c : letters) {
    switch (c) {
      case 'R': case 'r': index |= 1; break;
      case 'G': case 'g': index |= 2; break;
      case 'B': case 'b': index |= 4; break;
      default: return -1;
    }
  }
  return index;
}

constexpr int kForegroundBase = 30;
constexpr int kBrightForegroundBase = 90;
constexpr int kBackgroundBase = 40;

}  // namespace

// "W+/B" gives foreground 7, bright, and background 4, hence 90 + 7 and 40 + 4: "\x1b[97;44m".
std::string ansi_colour(std::string_view colour) {
  const std::size_t slash = colour.find('/');
  std::string_view fg = colour.substr(0, slash);
  std::string_view bg = slash == std::string_view::npos ? std::string_view() : colour.substr(slash + 1);
  const bool bright = !fg.empty() && fg.back() == '+';
  // The plus must go before the lookup, which would reject it as an unknown letter.
  if (bright) fg.remove_suffix(1);
  const int f = colour_index(fg);
  const int b = colour_index(bg);
  if (f < 0 || b < 0) return "";
  return "\x1b[" + std::to_string((bright ? kBrightForegroundBase : kForegroundBase) + f) + ";" +
         std::to_string(kBackgroundBase + b) + "m";
}

void TerminalConsole::set_colour(std::string_view colour) { write(ansi_colour(colour)); }

void TerminalConsole::clear() {
  write("\x1b[2J\x1b[H");
  // Drops keys typed before the clearing, so they do not answer the next wait_key.
  if (isatty(STDIN_FILENO)) tcflush(STDIN_FILENO, TCIFLUSH);
}

void TerminalConsole::write(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

void TerminalConsole::wait_key() {
  if (!isatty(STDIN_FILENO)) return;
  termios saved{};
  // Without the saved settings the terminal could not be put back, so the wait is given up.
  if (tcgetattr(STDIN_FILENO, &saved) != 0) return;
  termios raw = saved;
  raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  char key = 0;
  [[maybe_unused]] ssize_t n = read(STDIN_FILENO, &key, 1);
  tcsetattr(STDIN_FILENO, TCSANOW, &saved);
}

}  // namespace qv
