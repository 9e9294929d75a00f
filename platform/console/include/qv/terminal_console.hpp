#pragma once
// The console of a terminal: colours, clear screen, one-key wait. One source file per platform:
// ANSI sequences and termios on POSIX, the console calls on Windows (ANSI sequences there too
// when the output is not a console, so redirected output reads the same everywhere).

#include <optional>
#include <string>

#include "qv/console.hpp"

namespace qv {

class TerminalConsole final : public Console {
 public:
  void set_colour(std::string_view colour) override;
  void clear() override;
  void write(std::string_view text) override;
  // Returns at once when standard input is not a terminal.
  void wait_key() override;
};

// A colour pair by ANSI index (bit 0 red, 1 green, 2 blue).
struct ConsoleColours {
  int foreground = 0;
  int background = 0;
  bool bright = false;
};
std::optional<ConsoleColours> parse_colours(std::string_view colour);

// The escape sequence for a colour in the runtime's notation ("W+/B", "BG+/RB"); "" when unknown.
std::string ansi_colour(std::string_view colour);

}  // namespace qv
