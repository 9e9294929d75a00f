#pragma once
// The console on a POSIX terminal: ANSI colours, clear screen, one-key wait.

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

// The escape sequence for a colour in the runtime's notation ("W+/B", "BG+/RB"); "" when unknown.
std::string ansi_colour(std::string_view colour);

}  // namespace qv
