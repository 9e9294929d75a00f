/*
 * Checks how the lexer cuts expression text into tokens: their kinds, the content and offset of a
 * text token, and the refusal of malformed input. The good rows go through kinds(), which drains a
 * lexer into a list, while the error rows step a lexer by hand because they need the final token
 * itself.
 */
#include <gtest/gtest.h>

#include <vector>

#include "lexer.hpp"

namespace qv::expr {
namespace {

using K = TokenKind;

// End and Error both stop the loop and neither is recorded, so a good row that hits an error fails
// only through its shorter list.
std::vector<TokenKind> kinds(std::string_view text) {
  Lexer lexer(text);
  std::vector<TokenKind> out;
  for (Token t = lexer.next(); t.kind != K::End && t.kind != K::Error; t = lexer.next()) out.push_back(t.kind);
  return out;
}

struct LexCase {
  std::string_view text;
  std::vector<TokenKind> expected;
};

void PrintTo(const LexCase& c, std::ostream* os) { *os << c.text; }


class LexerKinds : public ::testing::TestWithParam<LexCase> {};

TEST_P(LexerKinds, SplitsIntoTokens) { EXPECT_EQ(kinds(GetParam().text), GetParam().expected); }

// In 1.AND.x the point opens the operator instead of ending the number, which gives Number, And,
// Name.
INSTANTIATE_TEST_SUITE_P(
    Tokens, LexerKinds,
    ::testing::Values(
        LexCase{"12 1.5 .5", {K::Number, K::Number, K::Number}},
        LexCase{"\"a b\" 'c'", {K::Text, K::Text}},
        LexCase{".T. .f. .y. .N. nil NIL", {K::True, K::False, K::True, K::False, K::Nil, K::Nil}},
        LexCase{".and. .OR. .Not. !", {K::And, K::Or, K::Not, K::Not}},
        LexCase{":= = == != <> # < <= > >= $",
                {K::Assign, K::Equal, K::ExactEqual, K::NotEqual, K::NotEqual, K::NotEqual, K::Less, K::LessEqual,
                 K::Greater, K::GreaterEqual, K::Contains}},
        LexCase{"+ - * / % ** ^", {K::Plus, K::Minus, K::Star, K::Slash, K::Percent, K::Power, K::Power}},
        LexCase{"( ) [ ] { } | ,",
                {K::LeftParen, K::RightParen, K::LeftBracket, K::RightBracket, K::LeftBrace, K::RightBrace, K::Pipe,
                 K::Comma}},
        LexCase{"1.AND.x", {K::Number, K::And, K::Name}},
        LexCase{"Foo_1(a)", {K::Name, K::LeftParen, K::Name, K::RightParen}}));

// A doubled quote is no escape: the first token ends after "it", and offset 2 is the opening quote
// behind two blanks.
TEST(Lexer, TextTokenHoldsTheContentWithoutQuotes) {
  Lexer lexer("  'it''s'");
  Token t = lexer.next();
  EXPECT_EQ(t.kind, K::Text);
  EXPECT_EQ(t.text, "it");
  EXPECT_EQ(t.offset, 2u);
}

class LexerErrors : public ::testing::TestWithParam<std::string_view> {};

// An error may come after good tokens, as in "a : b", so the loop reads on to Error or End.
TEST_P(LexerErrors, ReportsAnError) {
  Lexer lexer(GetParam());
  Token t = lexer.next();
  while (t.kind != K::End && t.kind != K::Error) t = lexer.next();
  EXPECT_EQ(t.kind, K::Error) << GetParam();
}

INSTANTIATE_TEST_SUITE_P(Bad, LexerErrors, ::testing::Values("\"open", "a : b", ".XOR.", "12abc", "a ; b", "."));

}  // namespace
}  // namespace qv::expr
