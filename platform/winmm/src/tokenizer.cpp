/*
 * Walks the command once from left to right, skipping blanks and cutting out either a quoted
 * stretch or a run of non-blanks as the next token.
 */
#include "tokenizer.hpp"

namespace winmm {
namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

MciError tokenize(std::string_view command, std::vector<Token>& tokens) {
  tokens.clear();
  std::size_t i = 0;
  while (i < command.size()) {
    if (is_blank(command[i])) {
      ++i;
      continue;
    }
    Token token;
    // A quote groups only at the start of a word: a"b c" gives a"b and c".
    if (command[i] == '"') {
      const std::size_t close = command.find('"', i + 1);
      if (close == std::string_view::npos) return MCIERR_NO_CLOSING_QUOTE;
      // Two adjacent quotes give an empty token, still marked as quoted.
      token.text = std::string(command.substr(i + 1, close - i - 1));
      token.quoted = true;
      i = close + 1;
    } else {
      const std::size_t start = i;
      while (i < command.size() && !is_blank(command[i])) ++i;
      token.text = std::string(command.substr(start, i - start));
    }
    tokens.push_back(std::move(token));
  }
  return kOk;
}

}  // namespace winmm
