#pragma once
// Splits an expression text into tokens, one at a time.

#include <string_view>

#include "token.hpp"

namespace qv::expr {

class Lexer {
 public:
  // `script`: the shorthands of script code (++ -- += -= *= /=) are tokens of their own; a call
  // text reads "1--2" as 1 - -2, as it always has.
  explicit Lexer(std::string_view source, bool script = false) : source_(source), script_(script) {}
  Token next();
  std::string_view source() const { return source_; }

 private:
  Token make(TokenKind kind, std::size_t start, std::size_t end);
  Token error(std::string_view message, std::size_t start);
  Token number(std::size_t start);
  Token text(std::size_t start);
  Token name(std::size_t start);
  Token dotted(std::size_t start);
  // A script shorthand at `start`, or an End token when there is none.
  Token shorthand(std::size_t start);

  std::string_view source_;
  bool script_;
  std::size_t pos_ = 0;
};

}  // namespace qv::expr
