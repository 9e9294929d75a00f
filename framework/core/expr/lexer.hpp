#pragma once
// Splits an expression text into tokens, one at a time.

#include <string_view>

#include "token.hpp"

namespace qv::expr {

class Lexer {
 public:
  explicit Lexer(std::string_view source) : source_(source) {}
  Token next();
  std::string_view source() const { return source_; }

 private:
  Token make(TokenKind kind, std::size_t start, std::size_t end);
  Token error(std::string_view message, std::size_t start);
  Token number(std::size_t start);
  Token text(std::size_t start);
  Token name(std::size_t start);
  Token dotted(std::size_t start);

  std::string_view source_;
  std::size_t pos_ = 0;
};

}  // namespace qv::expr
