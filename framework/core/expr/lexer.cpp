/*
 * Cuts a source text into tokens, one for each call of next(), which skips blanks and picks a
 * scanner by the first character. The position pos_ is the state the scanners share: whichever
 * builds a token also moves it past the characters used. Token texts are views, so the source must
 * outlive them. A bad spelling gives an Error token and ends the scan.
 */
#include "lexer.hpp"

#include <array>

#include "qv/text.hpp"

namespace qv::expr {

namespace {
// Plain ASCII ranges, independent of the locale; a byte above 127 is neither digit nor name
// character and ends up as an unexpected character.
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_name_start(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool is_name_char(char c) { return is_name_start(c) || is_digit(c); }
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

struct DottedWord {
  std::string_view word;
  TokenKind kind;
};
// Logical constants and operators written between dots: .T. .AND. ...
constexpr std::array<DottedWord, 7> kDottedWords = {{{"T", TokenKind::True},
                                                      {"Y", TokenKind::True},
                                                      {"F", TokenKind::False},
                                                      {"N", TokenKind::False},
                                                      {"AND", TokenKind::And},
                                                      {"OR", TokenKind::Or},
                                                      {"NOT", TokenKind::Not}}};
}  // namespace

// `end` is one past the last character; building the token also consumes it.
Token Lexer::make(TokenKind kind, std::size_t start, std::size_t end) {
  pos_ = end;
  return {kind, source_.substr(start, end - start), start, end};
}

// The token's text is the message, not a piece of the source, and its range is empty at `start`.
// Jumping to the end makes the following call of next() return End.
Token Lexer::error(std::string_view message, std::size_t start) {
  pos_ = source_.size();
  return {TokenKind::Error, message, start, start};
}

Token Lexer::next() {
  while (pos_ < source_.size() && is_blank(source_[pos_])) ++pos_;
  const std::size_t start = pos_;
  if (start >= source_.size()) return {TokenKind::End, {}, start, start};
  const char c = source_[start];
  // The '\0' stands in after the last character and matches none of the two-character spellings
  // below.
  const char following = start + 1 < source_.size() ? source_[start + 1] : '\0';
  // Tested before the dotted words, so ".5" is a number while ".T." goes on to dotted().
  if (is_digit(c) || (c == '.' && is_digit(following))) return number(start);
  if (c == '"' || c == '\'') return text(start);
  if (is_name_start(c)) return name(start);
  if (c == '.') return dotted(start);
  // Must come before the single-character operators, or "+=" would be read as Plus and Equal.
  // Outside script mode it is read just so, and "--" is two Minus tokens.
  if (script_) {
    const Token t = shorthand(start);
    if (t.kind != TokenKind::End) return t;
  }
  switch (c) {
    case ':':
      if (following == '=') return make(TokenKind::Assign, start, start + 2);
      return error("\":\" without \"=\"", start);
    case '=':
      if (following == '=') return make(TokenKind::ExactEqual, start, start + 2);
      return make(TokenKind::Equal, start, start + 1);
    case '!':
      if (following == '=') return make(TokenKind::NotEqual, start, start + 2);
      return make(TokenKind::Not, start, start + 1);
    case '#': return make(TokenKind::NotEqual, start, start + 1);
    case '<':
      if (following == '=') return make(TokenKind::LessEqual, start, start + 2);
      if (following == '>') return make(TokenKind::NotEqual, start, start + 2);
      return make(TokenKind::Less, start, start + 1);
    case '>':
      if (following == '=') return make(TokenKind::GreaterEqual, start, start + 2);
      return make(TokenKind::Greater, start, start + 1);
    case '$': return make(TokenKind::Contains, start, start + 1);
    case '+': return make(TokenKind::Plus, start, start + 1);
    case '-': return make(TokenKind::Minus, start, start + 1);
    case '*':
      if (following == '*') return make(TokenKind::Power, start, start + 2);
      return make(TokenKind::Star, start, start + 1);
    case '^': return make(TokenKind::Power, start, start + 1);
    case '/': return make(TokenKind::Slash, start, start + 1);
    case '%': return make(TokenKind::Percent, start, start + 1);
    case '(': return make(TokenKind::LeftParen, start, start + 1);
    case ')': return make(TokenKind::RightParen, start, start + 1);
    case '[': return make(TokenKind::LeftBracket, start, start + 1);
    case ']': return make(TokenKind::RightBracket, start, start + 1);
    case '{': return make(TokenKind::LeftBrace, start, start + 1);
    case '}': return make(TokenKind::RightBrace, start, start + 1);
    case '|': return make(TokenKind::Pipe, start, start + 1);
    case ',': return make(TokenKind::Comma, start, start + 1);
    default: return error("unexpected character", start);
  }
}

Token Lexer::shorthand(std::size_t start) {
  struct Shorthand {
    std::string_view spelling;
    TokenKind kind;
  };
  static constexpr std::array<Shorthand, 6> kShorthands = {{{"++", TokenKind::Increment},
                                                           {"--", TokenKind::Decrement},
                                                           {"+=", TokenKind::AddAssign},
                                                           {"-=", TokenKind::SubtractAssign},
                                                           {"*=", TokenKind::MultiplyAssign},
                                                           {"/=", TokenKind::DivideAssign}}};
  const std::string_view rest = source_.substr(start);
  for (const Shorthand& s : kShorthands)
    if (rest.starts_with(s.spelling)) return make(s.kind, start, start + s.spelling.size());
  // End here means "no shorthand" and leaves pos_ alone; it cannot be mistaken for the real end,
  // which next() has already ruled out.
  return {TokenKind::End, {}, start, start};
}

// A sign is not part of the number: "-5" is Minus and then 5. For "12.5" the first loop stops at
// offset 2, the dot is taken because 5 follows, and the token covers 0 to 4. For ".5" the first
// loop takes nothing.
Token Lexer::number(std::size_t start) {
  std::size_t i = start;
  while (i < source_.size() && is_digit(source_[i])) ++i;
  // A dot belongs to the number only when digits follow: "1.AND." stays 1 .AND.
  if (i + 1 < source_.size() && source_[i] == '.' && is_digit(source_[i + 1])) {
    ++i;
    while (i < source_.size() && is_digit(source_[i])) ++i;
  }
  // Refuses "12ab" instead of splitting it into a number and a name. A second dot passes: "1.2.3"
  // gives 1.2 and then .3.
  if (i < source_.size() && is_name_char(source_[i])) return error("malformed number", start);
  return make(TokenKind::Number, start, i);
}

Token Lexer::text(std::size_t start) {
  const char quote = source_[start];
  // The first matching quote closes the text, as there are no escapes; the other kind of quote may
  // stand inside, as in "it's".
  const std::size_t close = source_.find(quote, start + 1);
  if (close == std::string_view::npos) return error("unterminated text", start);
  pos_ = close + 1;
  // The text leaves out the quotes but the range includes them, which is why make() is not used:
  // 'ab' at offset 0 has its close at 3, the text ab and the range 0 to 4.
  return {TokenKind::Text, source_.substr(start + 1, close - start - 1), start, close + 1};
}

Token Lexer::name(std::size_t start) {
  std::size_t i = start;
  while (i < source_.size() && is_name_char(source_[i])) ++i;
  Token t = make(TokenKind::Name, start, i);
  // The whole name is compared, so "nil" matches but "NILS" stays a name.
  if (equals_ignoring_case(t.text, "NIL")) t.kind = TokenKind::Nil;
  return t;
}

// For ".AND." at offset 0 the loop stops at the dot at 4, the word is the 3 characters from 1, and
// the token covers 0 to 5. Blanks inside the dots, an empty word or a missing closing dot end in
// the error.
Token Lexer::dotted(std::size_t start) {
  std::size_t i = start + 1;
  while (i < source_.size() && is_name_char(source_[i])) ++i;
  if (i < source_.size() && source_[i] == '.') {
    const std::string_view word = source_.substr(start + 1, i - start - 1);
    for (const DottedWord& d : kDottedWords)
      if (equals_ignoring_case(word, d.word)) return make(d.kind, start, i + 1);
  }
  return error("unknown dotted operator", start);
}

}  // namespace qv::expr
