/*
 * Checks that ansi_colour turns foreground/background pairs into a single ANSI sequence, where a
 * plus sign picks the bright 9x foreground range.
 */
#include <gtest/gtest.h>

#include "qv/terminal_console.hpp"

namespace qv {
namespace {

TEST(TerminalConsole, ColourNotation) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"BG+/RB", "\x1b[96;45m"},  // bright cyan on magenta
      {"W/N", "\x1b[37;40m"},
      {"GR+/B", "\x1b[93;44m"},
      {"X/N", ""},
  };
  for (const auto& [colour, escape] : cases) EXPECT_EQ(ansi_colour(colour), escape) << colour;
}

}  // namespace
}  // namespace qv
