// The console on Windows: colours and clearing through the console calls, the one-key wait on
// console input. When output or input is redirected, it behaves as on a POSIX pipe.
#include <windows.h>

#include <cstdio>
#include <string>

#include "qv/terminal_console.hpp"

namespace qv {

namespace {

constexpr WORD kBackgroundShift = 4;
constexpr WORD kRed = FOREGROUND_RED;
constexpr WORD kGreen = FOREGROUND_GREEN;
constexpr WORD kBlue = FOREGROUND_BLUE;
constexpr int kAnsiRed = 1;
constexpr int kAnsiGreen = 2;
constexpr int kAnsiBlue = 4;
constexpr COORD kTopLeft{0, 0};

HANDLE output() { return ::GetStdHandle(STD_OUTPUT_HANDLE); }
HANDLE input() { return ::GetStdHandle(STD_INPUT_HANDLE); }

bool is_console(HANDLE h) {
  DWORD mode = 0;
  return h != nullptr && h != INVALID_HANDLE_VALUE && ::GetConsoleMode(h, &mode) != 0;
}

// The console's bit order is blue, green, red; the notation's is red, green, blue.
WORD console_bits(int ansi_index) {
  WORD bits = 0;
  if (ansi_index & kAnsiRed) bits |= kRed;
  if (ansi_index & kAnsiGreen) bits |= kGreen;
  if (ansi_index & kAnsiBlue) bits |= kBlue;
  return bits;
}

}  // namespace

void TerminalConsole::set_colour(std::string_view colour) {
  if (!is_console(output())) {
    write(ansi_colour(colour));
    return;
  }
  const std::optional<ConsoleColours> c = parse_colours(colour);
  if (!c) return;
  WORD attributes = console_bits(c->foreground) | static_cast<WORD>(console_bits(c->background) << kBackgroundShift);
  if (c->bright) attributes |= FOREGROUND_INTENSITY;
  std::fflush(stdout);
  ::SetConsoleTextAttribute(output(), attributes);
}

void TerminalConsole::clear() {
  if (!is_console(output())) {
    write("\x1b[2J\x1b[H");
    return;
  }
  std::fflush(stdout);
  CONSOLE_SCREEN_BUFFER_INFO screen{};
  if (::GetConsoleScreenBufferInfo(output(), &screen)) {
    const DWORD cells = static_cast<DWORD>(screen.dwSize.X) * static_cast<DWORD>(screen.dwSize.Y);
    DWORD written = 0;
    ::FillConsoleOutputCharacterA(output(), ' ', cells, kTopLeft, &written);
    ::FillConsoleOutputAttribute(output(), screen.wAttributes, cells, kTopLeft, &written);
    ::SetConsoleCursorPosition(output(), kTopLeft);
  }
  // Keys pressed before the screen was cleared do not answer the next wait.
  if (is_console(input())) ::FlushConsoleInputBuffer(input());
}

void TerminalConsole::write(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

void TerminalConsole::wait_key() {
  if (!is_console(input())) return;
  for (;;) {
    INPUT_RECORD event{};
    DWORD read = 0;
    if (!::ReadConsoleInputA(input(), &event, 1, &read) || read == 0) return;
    if (event.EventType == KEY_EVENT && event.Event.KeyEvent.bKeyDown) return;
  }
}

}  // namespace qv
