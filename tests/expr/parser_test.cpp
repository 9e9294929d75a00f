/*
 * Checks the parser from both sides: texts it must refuse with a usable reason, and the tree it
 * builds for texts it accepts. A refusal shows as a null node, or as false from the list form,
 * with the reason left in the caller's error string. Accepted texts are checked through node
 * kinds, names, children and literals.
 */
#include <gtest/gtest.h>

#include "parser.hpp"

namespace qv::expr {
namespace {

struct BadText {
  std::string_view text;
  std::string_view detail_part;  // a piece the reason must contain
};

void PrintTo(const BadText& c, std::ostream* os) { *os << c.text; }


class ParserRejects : public ::testing::TestWithParam<BadText> {};

// Only a fragment of the reason is compared, so its wording may change as long as it still names
// the offending token or the missing piece.
TEST_P(ParserRejects, WithAReason) {
  std::string error;
  EXPECT_EQ(parse_expression(GetParam().text, error), nullptr);
  EXPECT_NE(error.find(GetParam().detail_part), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Syntax, ParserRejects,
    ::testing::Values(BadText{"", "end of text"}, BadText{"1 +", "end of text"}, BadText{"(1", "\")\""},
                      BadText{"1 2", "\"2\""}, BadText{"FOO(1,", "end of text"}, BadText{"1 := 2", ":="},
                      BadText{"FOO() := 2", ":="}, BadText{"a[1", "\"]\""}, BadText{"{1, 2", "\"}\""},
                      BadText{"{|x 1}", "\"|\""}, BadText{"{|1| 1}", "parameter"},
                      BadText{"IIF(.T., 1)", "three arguments"}, BadText{"'abc", "unterminated"},
                      BadText{"a ; b", "unexpected character"}));

TEST(Parser, BoundsNesting) {
  std::string error;
  const std::string deep = std::string(200, '(') + "1" + std::string(200, ')');
  EXPECT_EQ(parse_expression(deep, error), nullptr);
  EXPECT_NE(error.find("nested"), std::string::npos);
}

// The chain has no parentheses at all, so it needs a bound of its own, told apart from the nesting
// bound by its message.
TEST(Parser, BoundsLongChains) {
  std::string error;
  std::string chain = "1";
  for (int i = 0; i < 1000; ++i) chain += "+1";
  EXPECT_EQ(parse_expression(chain, error), nullptr);
  EXPECT_NE(error.find("too long"), std::string::npos);
}

// The commas inside the call, the array and the quoted text do not split, which leaves four items.
// The same list is then reused: blank text must succeed and empty it of those four. A trailing
// comma is refused here, though a call accepts one.
TEST(Parser, ListsSeparateAtTopLevelCommasOnly) {
  std::string error;
  std::vector<NodePtr> list;
  ASSERT_TRUE(parse_expression_list("1, FOO(2, 3), {4, 5}, 'a,b'", list, error)) << error;
  EXPECT_EQ(list.size(), 4u);
  ASSERT_TRUE(parse_expression_list("   ", list, error));
  EXPECT_TRUE(list.empty());
  EXPECT_FALSE(parse_expression_list("1,", list, error));
}

TEST(Parser, NamesAreUpperCasedAndBlocksKeepTheirSource) {
  std::string error;
  NodePtr n = parse_expression("{|a, B| a + b}", error);
  ASSERT_NE(n, nullptr) << error;
  ASSERT_EQ(n->kind, NodeKind::Block);
  EXPECT_EQ(n->block->source, "{|a, B| a + b}");
  EXPECT_EQ(n->block->parameters, (std::vector<std::string>{"A", "B"}));
  n = parse_expression("foo(x)", error);
  ASSERT_EQ(n->kind, NodeKind::Call);
  EXPECT_EQ(n->name, "FOO");
  EXPECT_EQ(n->children[0]->name, "X");
}

// Two commas make three arguments, the outer two being nil literals, whereas empty parentheses
// make none rather than a single nil.
TEST(Parser, EmptyArgumentsAreNil) {
  std::string error;
  NodePtr n = parse_expression("F(, 2,)", error);
  ASSERT_NE(n, nullptr) << error;
  ASSERT_EQ(n->children.size(), 3u);
  EXPECT_TRUE(n->children[0]->literal.is_nil());
  EXPECT_EQ(n->children[1]->literal.integer(), 2);
  EXPECT_EQ(parse_expression("F()", error)->children.size(), 0u);
}

}  // namespace
}  // namespace qv::expr
