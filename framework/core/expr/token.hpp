#pragma once
// The tokens of the expression language.

#include <cstddef>
#include <string_view>

namespace qv::expr {

enum class TokenKind {
  End, Error,
  Number, Text, Name, True, False, Nil,
  And, Or, Not,
  Assign,                                                    // :=
  Equal, ExactEqual, NotEqual, Less, LessEqual, Greater, GreaterEqual, Contains,
  Plus, Minus, Star, Slash, Percent, Power,
  LeftParen, RightParen, LeftBracket, RightBracket, LeftBrace, RightBrace, Pipe, Comma,
  // Script code only
  Increment, Decrement, AddAssign, SubtractAssign, MultiplyAssign, DivideAssign
};

struct Token {
  TokenKind kind = TokenKind::End;
  std::string_view text;  // as written; a text literal without its quotes; the message for Error
  std::size_t offset = 0;  // where it starts in the source
  std::size_t end = 0;     // one past where it ends
};

}  // namespace qv::expr
