/*
 * Pins how a Value classifies, shares and reads back what it holds, and how the text helpers trim,
 * compare and convert. Each test builds its values directly, without a runtime, and several run a
 * table of inputs through the helpers.
 */
#include <gtest/gtest.h>

#include "qv/text.hpp"
#include "qv/value.hpp"

namespace qv {
namespace {

TEST(Value, KeepsIntegersExactAndDecimalsAsFloatingPoint) {
  EXPECT_TRUE(Value(3.0).is_integer());
  EXPECT_EQ(Value(3.0).integer(), 3);
  EXPECT_FALSE(Value(3.5).is_integer());
  EXPECT_DOUBLE_EQ(Value(3.5).number(), 3.5);
  // 2^53 + 1 is the first whole number a double cannot hold; a detour through floating point would
  // give 9007199254740992.
  EXPECT_EQ(Value(std::int64_t{9007199254740993}).integer(), 9007199254740993);
}

TEST(Value, TypeCodes) {
  // Whole and fractional numbers share 'N', so the code alone cannot tell them apart.
  const std::pair<Value, char> cases[] = {
      {Value(), 'U'},         {Value(true), 'L'},          {Value(1), 'N'},
      {Value(1.5), 'N'},      {Value("x"), 'C'},           {Value(Date{1}), 'D'},
      {Value(Array::make()), 'A'},
      {Value(std::make_shared<const Closure>()), 'B'},
  };
  for (const auto& [v, code] : cases) EXPECT_EQ(v.type_code(), code);
}

TEST(Value, ArraysAreSharedByReference) {
  ArrayRef a = record({1, 2});
  Value first(a);
  Value second = first;
  second.array()->set(1, "changed");
  EXPECT_EQ(first.array()->at(1).text(), "changed");
  EXPECT_TRUE(first.identical(second));
  // Equal contents in a separate array are not identical: the comparison is on the array itself.
  EXPECT_FALSE(first.identical(Value(record({"changed", 2}))));
}

TEST(Value, AccessorsGiveNeutralAnswersForOtherKinds) {
  Value text("12");
  // Accessors do not convert: the text "12" reads as 0 here, and text_to_number is the way to get
  // 12.
  EXPECT_EQ(text.number(), 0);
  EXPECT_FALSE(text.logical());
  EXPECT_EQ(Value(5).text(), "");
  EXPECT_EQ(Value(5).array(), nullptr);
}

TEST(Text, TrimRules) {
  // The two sides differ: the left drops tabs and line ends too, the right drops spaces only, so
  // "x \t" keeps its tail.
  const std::tuple<std::string_view, std::string_view, std::string_view, std::string_view> cases[] = {
      // input, trim_left, trim_right, trim
      {"  a b  ", "a b  ", "  a b", "a b"},
      {"\t\r\n x \t", "x \t", "\t\r\n x \t", "x \t"},
      {"", "", "", ""},
      {"   ", "", "", ""},
  };
  for (const auto& [in, left, right, both] : cases) {
    EXPECT_EQ(trim_left(in), left) << in;
    EXPECT_EQ(trim_right(in), right) << in;
    EXPECT_EQ(trim(in), both) << in;
  }
}

TEST(Text, UpperCasesOnlyAsciiLetters) {
  EXPECT_EQ(upper("abc-xyz_\xe9\xfc"), "ABC-XYZ_\xe9\xfc");
  // Only the leading blanks go; the trailing space and tab remain part of the key.
  EXPECT_EQ(lookup_key("  circuits\\main \t"), "CIRCUITS\\MAIN \t");
  EXPECT_TRUE(equals_ignoring_case("Circuits", "cIRCUITS"));
  EXPECT_FALSE(equals_ignoring_case("Circuit", "Circuits"));
  EXPECT_TRUE(starts_with_ignoring_case("SERVER10", "server1"));
  EXPECT_EQ(remove_blanks(" o n "), "on");
}

TEST(Text, NumbersRightAlignedInTen) {
  // Ten is a minimum width: the twelve-digit number comes out whole, not cut.
  const std::pair<Value, std::string_view> cases[] = {
      {Value(0), "         0"},
      {Value(-3), "        -3"},
      {Value(1234567890), "1234567890"},
      {Value(std::int64_t{123456789012}), "123456789012"},
      {Value(1.5), "       1.5"},
  };
  for (const auto& [n, text] : cases) EXPECT_EQ(number_to_text(n), text);
  EXPECT_EQ(number_plain(Value(0.1)), "0.1");
}

TEST(Text, NumericValueOfText) {
  // Leading blanks are skipped and reading stops at the first character that cannot continue the
  // number; with no number at all the result is 0.
  const std::pair<std::string_view, double> cases[] = {
      {"12", 12}, {"  1.5xyz", 1.5}, {"-7", -7}, {"abc", 0}, {"", 0}, {".5", 0.5}, {"3.", 3}, {"+4", 4},
  };
  for (const auto& [text, n] : cases) EXPECT_DOUBLE_EQ(text_to_number(text).number(), n) << text;
  EXPECT_TRUE(text_to_number("42").is_integer());
}

}  // namespace
}  // namespace qv
