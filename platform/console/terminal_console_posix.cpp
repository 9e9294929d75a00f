// The console on a POSIX terminal: ANSI sequences, termios for the one-key wait.
#include "qv/terminal_console.hpp"

#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace qv {

// An unknown colour becomes an empty sequence, so the current colour stays.
void TerminalConsole::set_colour(std::string_view colour) { write(ansi_colour(colour)); }

void TerminalConsole::clear() {
  write("\x1b[2J\x1b[H");
  if (isatty(STDIN_FILENO)) tcflush(STDIN_FILENO, TCIFLUSH);
}

void TerminalConsole::write(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  // Flushed each time so that a prompt is visible before wait_key blocks; its read bypasses stdio.
  std::fflush(stdout);
}

void TerminalConsole::wait_key() {
  if (!isatty(STDIN_FILENO)) return;
  termios saved{};
  if (tcgetattr(STDIN_FILENO, &saved) != 0) return;
  termios raw = saved;
  // Without ICANON a key arrives without Enter, and without ECHO it is not shown.
  raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
  // One byte is enough and there is no time limit, so read blocks until a key comes.
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  char key = 0;
  [[maybe_unused]] ssize_t n = read(STDIN_FILENO, &key, 1);
  tcsetattr(STDIN_FILENO, TCSANOW, &saved);
}

}  // namespace qv
