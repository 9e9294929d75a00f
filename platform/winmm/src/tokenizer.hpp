// Splits a command text into blank-separated words; double quotes group.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "mci_error.hpp"

namespace winmm {

struct Token {
  std::string text;
  bool quoted = false;  // a quoted word is never a keyword
};

// Fills tokens; returns MCIERR_NO_CLOSING_QUOTE for an unterminated quote.
MciError tokenize(std::string_view command, std::vector<Token>& tokens);

}  // namespace winmm
