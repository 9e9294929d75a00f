#include <gtest/gtest.h>

#include "expr_runtime.hpp"

namespace qv {
namespace {

using test::ExprRuntime;

struct Case {
  std::string_view text;
  std::string_view shown;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.text; }


class Builtin : public ::testing::TestWithParam<Case> {};

TEST_P(Builtin, Answers) {
  ExprRuntime t;
  t.rt.variables().set("D", Value(Date{1}));
  t.rt.variables().set("E", Value(Date{}));
  EXPECT_EQ(t.shown(GetParam().text), GetParam().shown) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Text, Builtin,
    ::testing::Values(Case{"LEN('abc')", "3"}, Case{"LEN({1, 2})", "2"}, Case{"LEN('')", "0"},
                      Case{"UPPER('aBc-é')", "ABC-é"}, Case{"lower('AbC')", "abc"}, Case{"TRIM(' a  ')", " a"},
                      Case{"RTRIM('a  ') + '|'", "a|"}, Case{"LTRIM(CHR_FREE := '  a ')", "a "},
                      Case{"ALLTRIM('  a b  ')", "a b"}, Case{"SUBSTR('hello', 2)", "ello"},
                      Case{"SUBSTR('hello', 2, 3)", "ell"}, Case{"SUBSTR('hello', -3, 2)", "ll"},
                      Case{"SUBSTR('hello', 0, 2)", "he"}, Case{"SUBSTR('hello', 9)", ""},
                      Case{"SUBSTR('hello', 2, 0)", ""}, Case{"LEFT('hello', 2)", "he"},
                      Case{"LEFT('hi', 5)", "hi"}, Case{"RIGHT('hello', 3)", "llo"}, Case{"RIGHT('hi', -1)", ""},
                      Case{"AT('l', 'hello')", "3"}, Case{"AT('z', 'hello')", "0"}, Case{"AT('', 'hello')", "0"},
                      Case{"SPACE(3) + '|'", "   |"}, Case{"SPACE(-1)", ""}, Case{"REPLICATE('ab', 3)", "ababab"},
                      Case{"REPLICATE('ab', 0)", ""}));

INSTANTIATE_TEST_SUITE_P(
    Numbers, Builtin,
    ::testing::Values(Case{"STR(42)", "        42"}, Case{"STR(-3)", "        -3"}, Case{"STR(1.5)", "       1.5"},
                      Case{"STR(12345678901)", "12345678901"}, Case{"STR(42, 5)", "   42"},
                      Case{"STR(3.7, 4)", "   4"}, Case{"STR(3.14159, 6, 2)", "  3.14"}, Case{"STR(5, 6, 2)", "  5.00"},
                      Case{"STR(12345, 3)", "***"}, Case{"VAL('12')", "12"}, Case{"VAL('  3.5xyz')", "3.5"},
                      Case{"VAL('abc')", "0"}, Case{"VAL('-7')", "-7"}, Case{"INT(3.9)", "3"}, Case{"INT(-3.9)", "-3"},
                      Case{"INT(7)", "7"}, Case{"ABS(-4)", "4"}, Case{"ABS(-2.5)", "2.5"}, Case{"ABS(3)", "3"}));

INSTANTIATE_TEST_SUITE_P(
    General, Builtin,
    ::testing::Values(Case{"VALTYPE('a')", "C"}, Case{"VALTYPE(1)", "N"}, Case{"VALTYPE(.T.)", "L"},
                      Case{"VALTYPE(D)", "D"}, Case{"VALTYPE({})", "A"}, Case{"VALTYPE({|| 1})", "B"},
                      Case{"VALTYPE(NIL)", "U"}, Case{"EMPTY(NIL)", ".T."}, Case{"EMPTY(0)", ".T."},
                      Case{"EMPTY(0.5)", ".F."}, Case{"EMPTY(' \t ')", ".T."}, Case{"EMPTY(' x')", ".F."},
                      Case{"EMPTY(.F.)", ".T."}, Case{"EMPTY(.T.)", ".F."}, Case{"EMPTY({})", ".T."},
                      Case{"EMPTY({0})", ".F."}, Case{"EMPTY(E)", ".T."}, Case{"EMPTY(D)", ".F."},
                      Case{"EMPTY({|| 1})", ".F."}, Case{"EVAL({|a, b| a - b}, 5, 2)", "3"},
                      Case{"SECONDS() >= 0 .AND. SECONDS() < 86400", ".T."}));

INSTANTIATE_TEST_SUITE_P(
    Arrays, Builtin,
    ::testing::Values(Case{"AADD(L := {1}, 2)", "2"}, Case{"EVAL({|| AADD(L := {1}, 'x'), L})", "{1, \"x\"}"},
                      Case{"ASIZE({1, 2, 3}, 1)", "{1}"}, Case{"ASIZE({1}, 3)", "{1, NIL, NIL}"},
                      Case{"ACLONE({1, {2}})", "{1, {2}}"}));

TEST(Builtins, AcloneCopiesNestedArrays) {
  ExprRuntime t;
  t.rt.evaluate("A := {1, {2, 3}}");
  t.rt.evaluate("B := ACLONE(A)");
  t.rt.evaluate("B[2][1] := 'changed'");
  EXPECT_EQ(t.shown("A"), "{1, {2, 3}}");
  EXPECT_EQ(t.shown("B"), "{1, {\"changed\", 3}}");
  // A cycle is cloned as a cycle.
  t.rt.evaluate("A[1] := A");
  t.rt.evaluate("C := ACLONE(A)");
  EXPECT_TRUE(t.rt.evaluate("C[1] == C").logical());
  EXPECT_FALSE(t.rt.evaluate("C[1] == A").logical());
  // Shared arrays are counted references: a program breaks its own cycles, or they outlive it.
  t.rt.evaluate("A[1] := NIL");
  t.rt.evaluate("C[1] := NIL");
}

TEST(Builtins, IifAsAFunctionChoosesAnArgument) {
  ExprRuntime t;
  std::vector<Value> args{Value(false), Value(1), Value(2)};
  EXPECT_EQ(t.rt.call("IIF", args).integer(), 2);
}

struct BadCall {
  std::string_view text;
  std::string_view message;
};

void PrintTo(const BadCall& c, std::ostream* os) { *os << c.text; }


class BuiltinRejects : public ::testing::TestWithParam<BadCall> {};

TEST_P(BuiltinRejects, WithAnArgumentError) {
  ExprRuntime t;
  EXPECT_EQ(error_message(t.error_of(GetParam().text)), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Types, BuiltinRejects,
    ::testing::Values(BadCall{"LEN(1)", "Error BASE/1111  Argument error: LEN"},
                      BadCall{"UPPER(1)", "Error BASE/1102  Argument error: UPPER"},
                      BadCall{"SUBSTR('a', 'b')", "Error BASE/1110  Argument error: SUBSTR"},
                      BadCall{"STR('1')", "Error BASE/1099  Argument error: STR"},
                      BadCall{"VAL(1)", "Error BASE/1098  Argument error: VAL"},
                      BadCall{"AADD(1, 2)", "Error BASE/1123  Argument error: AADD"},
                      BadCall{"ASIZE({}, -1)", "Error BASE/2023  Argument error: ASIZE"},
                      BadCall{"EVAL(1)", "Error BASE/1004  Argument error: EVAL"},
                      BadCall{"SPACE(99999999999)", "Error BASE/1105  Argument error: SPACE"}));

}  // namespace
}  // namespace qv
