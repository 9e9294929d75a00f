/*
 * Checks how failures leave the evaluator. An error is turned into an ErrorRecord and given to the
 * runtime's error hook; the fixture keeps those records in errors, where the tests read them. Most
 * errors end the evaluation by an exception, but a zero division takes the handler's answer and
 * carries on. The last tests cover recursion without end and a hook that returns instead of
 * throwing.
 */
#include <gtest/gtest.h>

#include "expr_runtime.hpp"

namespace qv {
namespace {

using test::ExprRuntime;

struct ErrorCase {
  std::string_view text;
  int gen_code;
  int sub_code;
  std::string_view message;
};

void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.text; }


class RaisesThroughTheHook : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(RaisesThroughTheHook, WithTheRecord) {
  ExprRuntime t;
  t.rt.variables().set("A", Value(record({1, 2})));
  const ErrorRecord e = t.error_of(GetParam().text);
  EXPECT_EQ(e.gen_code, GetParam().gen_code) << GetParam().text;
  EXPECT_EQ(e.sub_code, GetParam().sub_code) << GetParam().text;
  EXPECT_EQ(error_message(e), GetParam().message) << GetParam().text;
  // A failing text must report once; unwinding through outer operators must not raise a second
  // record.
  EXPECT_EQ(t.errors.size(), 1u);
}

constexpr int kArg = gen_code::kArgument;

// Each operator has its own subcode, so the message tells which one failed. NIL and arrays can be
// tested for equality but have no order, hence the errors for NIL <= NIL and {} > {}. In .T. .AND.
// 1 and .F. .OR. 'x' the left side does not settle the result, so the right operand is evaluated
// and its type checked.
INSTANTIATE_TEST_SUITE_P(
    Operators, RaisesThroughTheHook,
    ::testing::Values(ErrorCase{"1 + 'a'", kArg, 1081, "Error BASE/1081  Argument error: +"},
                      ErrorCase{"'a' - 1", kArg, 1082, "Error BASE/1082  Argument error: -"},
                      ErrorCase{"'a' * 2", kArg, 1083, "Error BASE/1083  Argument error: *"},
                      ErrorCase{".T. / 2", kArg, 1084, "Error BASE/1084  Argument error: /"},
                      ErrorCase{"NIL % 2", kArg, 1085, "Error BASE/1085  Argument error: %"},
                      ErrorCase{"'2' ** 2", kArg, 1088, "Error BASE/1088  Argument error: **"},
                      ErrorCase{"1 == 'a'", kArg, 1070, "Error BASE/1070  Argument error: =="},
                      ErrorCase{"1 = 'a'", kArg, 1071, "Error BASE/1071  Argument error: ="},
                      ErrorCase{"1 != 'a'", kArg, 1072, "Error BASE/1072  Argument error: !="},
                      ErrorCase{"1 < 'a'", kArg, 1073, "Error BASE/1073  Argument error: <"},
                      ErrorCase{"NIL <= NIL", kArg, 1074, "Error BASE/1074  Argument error: <="},
                      ErrorCase{"{} > {}", kArg, 1075, "Error BASE/1075  Argument error: >"},
                      ErrorCase{"1 >= .T.", kArg, 1076, "Error BASE/1076  Argument error: >="},
                      ErrorCase{"1 $ 'a'", kArg, 1109, "Error BASE/1109  Argument error: $"},
                      ErrorCase{"1 .AND. .T.", kArg, 1078, "Error BASE/1078  Argument error: .AND."},
                      ErrorCase{".T. .AND. 1", kArg, 1078, "Error BASE/1078  Argument error: .AND."},
                      ErrorCase{".F. .OR. 'x'", kArg, 1079, "Error BASE/1079  Argument error: .OR."},
                      ErrorCase{".NOT. 0", kArg, 1077, "Error BASE/1077  Argument error: .NOT."},
                      ErrorCase{"-'a'", kArg, 1080, "Error BASE/1080  Argument error: -"},
                      ErrorCase{"IIF(1, 2, 3)", kArg, 1066, "Error BASE/1066  Argument error: IIF"}));

// Indexes start at 1, so A[0] fails just as A[3] does on a two-element array. A string index and
// indexing a number give the same bound error, for reading and for assignment. Function names are
// reported in upper case: nosuch becomes NOSUCH.
INSTANTIATE_TEST_SUITE_P(
    Names, RaisesThroughTheHook,
    ::testing::Values(
        ErrorCase{"NOWHERE", gen_code::kNoFunction, 1003, "Error BASE/1003  Variable does not exist: NOWHERE"},
        ErrorCase{"nosuch(1)", gen_code::kNoFunction, 1001, "Error BASE/1001  Undefined function: NOSUCH"},
        ErrorCase{"A[3]", gen_code::kBound, 1132, "Error BASE/1132  Bound error: array access"},
        ErrorCase{"A[0]", gen_code::kBound, 1132, "Error BASE/1132  Bound error: array access"},
        ErrorCase{"A['1']", gen_code::kBound, 1132, "Error BASE/1132  Bound error: array access"},
        ErrorCase{"5[1]", gen_code::kBound, 1132, "Error BASE/1132  Bound error: array access"},
        ErrorCase{"A[3] := 1", gen_code::kBound, 1132, "Error BASE/1132  Bound error: array access"},
        ErrorCase{"5[1] := 1", gen_code::kBound, 1132, "Error BASE/1132  Bound error: array access"},
        ErrorCase{"1 +", gen_code::kSyntax, 1449, "Error BASE/1449  Syntax error (unexpected end of text): 1 +"}));

// The answer replaces only the failed division, and the rest of the expression still runs: with 42
// as the answer, 1 / 0 + 1 gives 42 + 1 = 43.
TEST(ZeroDivision, YieldsTheHandlersAnswer) {
  struct Case {
    std::string_view text;
    std::int64_t answer;
    std::int64_t expected;
  };
  for (const Case& c : {Case{"1 / 0", 0, 0}, Case{"1 / 0 + 1", 42, 43}, Case{"7 % 0", 5, 5}, Case{"2.5 / 0.0", 7, 7}}) {
    ExprRuntime t;
    t.zero_division_answer = Value(c.answer);
    EXPECT_EQ(t.rt.evaluate(c.text).integer(), c.expected) << c.text;
    ASSERT_EQ(t.errors.size(), 1u);
    EXPECT_EQ(t.errors[0].gen_code, gen_code::kZeroDivision);
    // The expected operator is worked out from the text, which holds for these cases because none
    // mixes / and %.
    EXPECT_EQ(t.errors[0].operation, c.text.find('%') == std::string_view::npos ? "/" : "%");
  }
}

TEST(RunawayRecursion, IsABoundErrorNotACrash) {
  ExprRuntime t;
  // The block finds B by name at each call, so it calls itself with no end condition until the
  // depth limit stops it.
  t.rt.evaluate("B := {|| EVAL(B)}");
  const ErrorRecord e = t.error_of("EVAL(B)");
  EXPECT_EQ(e.gen_code, gen_code::kBound);
  EXPECT_EQ(e.operation, "call depth");
  // The depth is given back on unwinding: ordinary calls still work.
  EXPECT_EQ(t.rt.evaluate("EVAL({|x| x + 1}, 1)").integer(), 2);
}

TEST(FailWithoutThrowingHook, UnwindsWithErrorUnwind) {
  ExprRuntime t;
  // This hook returns NIL instead of throwing. For these errors the returned value cannot stand in
  // for a result, so evaluation still has to unwind, at run time and for a syntax error alike.
  t.rt.set_error_hook([](Runtime&, const ErrorRecord&) { return Value(); });
  EXPECT_THROW(t.rt.evaluate("1 + 'a'"), ErrorUnwind);
  EXPECT_THROW(t.rt.evaluate("("), ErrorUnwind);
}

}  // namespace
}  // namespace qv
