/*
 * Checks what expression texts evaluate to and how the evaluator treats compiled texts, functions
 * and variables. The tables run one text each in a fresh Fixture and compare the shown result, so
 * an assignment in one case cannot affect another. The later tests reuse one runtime over several
 * calls to check what must last: variables, function entries and compiled expressions.
 */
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


// Variables every case can read: N = 5, X = 1.5, S = "ab  ", A = {1, {2, 3}}, D = 2000-01-01, E = empty date.
struct Fixture : ExprRuntime {
  static constexpr std::int64_t kJan1st2000 = 10957;
  Fixture() {
    rt.variables().set("N", Value(5));
    rt.variables().set("X", Value(1.5));
    rt.variables().set("S", Value("ab  "));
    rt.variables().set("A", Value(record({1, Value(record({2, 3}))})));
    rt.variables().set("D", Value(Date{kJan1st2000}));
    rt.variables().set("E", Value(Date{}));
  }
};

class Evaluates : public ::testing::TestWithParam<Case> {};

TEST_P(Evaluates, ToTheExpectedValue) {
  Fixture f;
  EXPECT_EQ(f.shown(GetParam().text), GetParam().shown) << GetParam().text;
}

// Logical and NIL literals ignore case. An integer literal too large for 64 bits becomes a
// floating value, so twenty nines show as 1e+20.
INSTANTIATE_TEST_SUITE_P(
    Literals, Evaluates,
    ::testing::Values(Case{"12", "12"}, Case{"1.5", "1.5"}, Case{".5", "0.5"}, Case{"\"a'b\"", "a'b"},
                      Case{"'x\"y'", "x\"y"}, Case{".t.", ".T."}, Case{".F.", ".F."}, Case{"nil", "NIL"},
                      Case{"{}", "{}"}, Case{"{1, 'a', {.T., NIL}}", "{1, \"a\", {.T., NIL}}"},
                      Case{"99999999999999999999", "1e+20"}));

// Powers group from the left: 2 ** 3 ** 2 is 8 ** 2 = 64, not 2 ** 9. Unary minus binds tighter
// than a power, so -2 ** 2 is 4. .AND. binds tighter than .OR., which keeps .T. .OR. .F. .AND. .F.
// true.
INSTANTIATE_TEST_SUITE_P(
    Precedence, Evaluates,
    ::testing::Values(Case{"1 + 2 * 3", "7"}, Case{"(1 + 2) * 3", "9"}, Case{"10 - 4 - 3", "3"},
                      Case{"2 ** 3 ** 2", "64"}, Case{"2 ^ 10", "1024"}, Case{"-2 ** 2", "4"},
                      Case{"2 * 3 ** 2", "18"}, Case{"- -3", "3"}, Case{"+4", "4"},
                      Case{"1 + 2 = 3", ".T."}, Case{".NOT. 1 = 2", ".T."}, Case{"! .F. .AND. .F.", ".F."},
                      Case{".T. .OR. .F. .AND. .F.", ".T."}, Case{"(.T. .OR. .F.) .AND. .F.", ".F."},
                      Case{"1 < 2 = .T.", ".T."}, Case{"7 % 4 * 2", "6"}));

// String minus moves the left side's trailing blanks to the end: "ab  " - "x" gives "abx  ". The
// remainder takes the sign of the dividend, so -7 % 3 is -1. Adding 1 to the largest 64-bit
// integer gives a larger number instead of wrapping to a negative one.
INSTANTIATE_TEST_SUITE_P(
    Arithmetic, Evaluates,
    ::testing::Values(Case{"6 / 2", "3"}, Case{"7 / 2", "3.5"}, Case{"1 / 3 * 3", "1"}, Case{"0.1 + 0.2", "0.30000000000000004"},
                      Case{"X * 2", "3"}, Case{"-7 % 3", "-1"}, Case{"7.5 % 2", "1.5"},
                      Case{"9223372036854775807 + 1", "9223372036854775808"}, Case{"N - 7", "-2"},
                      Case{"'ab' + 'cd'", "abcd"}, Case{"S + 'x'", "ab  x"}, Case{"S - 'x'", "abx  "},
                      Case{"D + 1", "2000-01-02"}, Case{"1 + D", "2000-01-02"}, Case{"D - 1", "1999-12-31"},
                      Case{"D - (D - 31)", "31"}, Case{"E", "          "}));

// For strings, = compares only as far as the right operand reaches: 'abc' = 'ab' is true, 'ab' =
// 'abc' is false, and an empty right side matches. != is its opposite, while == needs the whole
// string. Arrays are equal only when they are the same object, so {} == {} is false. An empty
// string is not found in anything by $.
INSTANTIATE_TEST_SUITE_P(
    Comparison, Evaluates,
    ::testing::Values(Case{"'abc' = 'ab'", ".T."}, Case{"'ab' = 'abc'", ".F."}, Case{"'abc' = ''", ".T."},
                      Case{"'abc' == 'ab'", ".F."}, Case{"'ab' == 'ab'", ".T."}, Case{"'abc' != 'ab'", ".F."},
                      Case{"'abc' <> 'x'", ".T."}, Case{"'a' # 'a'", ".F."}, Case{"'a' < 'b'", ".T."},
                      Case{"'b' >= 'ab'", ".T."}, Case{"1 = 1.0", ".T."}, Case{"2 > 1.5", ".T."},
                      Case{"2 <= 1.5", ".F."}, Case{"NIL = NIL", ".T."}, Case{"NIL == 1", ".F."},
                      Case{"'x' != NIL", ".T."}, Case{"D > E", ".T."}, Case{".F. < .T.", ".T."},
                      Case{"A == A", ".T."}, Case{"{} == {}", ".F."}, Case{"'b' $ 'abc'", ".T."},
                      Case{"'d' $ 'abc'", ".F."}, Case{"'' $ 'abc'", ".F."}));

// A[2, 1] means A[2][1]. Operands run left to right, so (Z := 4) + Z reads the new Z and gives 8.
// The undefined names sit in branches that must not be evaluated; touching one would raise an
// error.
INSTANTIATE_TEST_SUITE_P(
    NamesAndIndexing, Evaluates,
    ::testing::Values(Case{"n", "5"}, Case{"A[1]", "1"}, Case{"A[2][2]", "3"}, Case{"A[2, 1]", "2"},
                      Case{"{10, 20}[2]", "20"}, Case{"Z := 3", "3"}, Case{"(Z := 4) + Z", "8"},
                      Case{"Q := R := 'r'", "r"}, Case{"A[2][1] := 'x'", "x"},
                      Case{"IIF(N > 1, 'big', 'small')", "big"}, Case{"iif(.F., UNDEFINED_VAR, 2)", "2"},
                      Case{"IF(.T., 1, NOSUCHFUNC())", "1"}, Case{".F. .AND. NOSUCH", ".F."},
                      Case{".T. .OR. NOSUCH()", ".T."}));

// Frames of the call stack point at an entry's name: replacing the function keeps that name.
TEST(Evaluator, ReplacingAFunctionKeepsItsEntryAndName) {
  ExprRuntime t;
  // Long enough that std::string keeps it outside the object, so a rebuilt name could show up as a
  // changed data pointer.
  const std::string name = "A_FUNCTION_NAME_LONGER_THAN_ANY_SHORT_STRING";
  t.rt.functions().set(name, [](Runtime&, Args) { return Value(1); });
  const FunctionRegistry::Entry* entry = t.rt.functions().find(name);
  const char* text = entry->name.data();
  t.rt.functions().set(name, [](Runtime&, Args) { return Value(2); });
  EXPECT_EQ(t.rt.functions().find(name), entry);
  EXPECT_EQ(entry->name.data(), text);
  EXPECT_EQ(t.rt.evaluate(name + "()").integer(), 2);
}

TEST(Evaluator, AssignmentsPersistInNamedVariables) {
  Fixture f;
  f.rt.evaluate("Total := 40");
  // Three spellings of one name: variable lookup ignores case, so this adds 2 to the 40 stored
  // above.
  f.rt.evaluate("total := TOTAL + 2");
  ASSERT_NE(f.rt.variables().find("TOTAL"), nullptr);
  EXPECT_EQ(f.rt.variables().find("Total")->integer(), 42);
  f.rt.evaluate("A[2][2] := 'changed'");
  EXPECT_EQ(f.shown("A"), "{1, {2, \"changed\"}}");
}

TEST(Evaluator, DivisionKeepsIntegersExact) {
  Fixture f;
  // 9007199254740993 is 2^53 + 1, which a double cannot hold. The exact result shows that the
  // division did not go through floating point.
  EXPECT_TRUE(f.rt.evaluate("9007199254740993 / 1").is_integer());
  EXPECT_EQ(f.rt.evaluate("9007199254740993 / 1").integer(), 9007199254740993);
  EXPECT_FALSE(f.rt.evaluate("7 / 2").is_integer());
}

TEST(Evaluator, EachArrayLiteralEvaluationMakesANewArray) {
  Fixture f;
  Value first = f.rt.evaluate("{1, 2}");
  Value second = f.rt.evaluate("{1, 2}");
  EXPECT_FALSE(first.identical(second));
  // If the compiled literal handed out one shared array, this change would show up in second.
  first.array()->set(1, Value(9));
  EXPECT_EQ(display_text(second), "{1, 2}");
}

TEST(Evaluator, CallsPassArgumentsInOrder) {
  Fixture f;
  std::vector<std::string> seen;
  f.rt.functions().set("Probe", [&](Runtime&, Args args) {
    std::string joined;
    for (const Value& a : args) joined += display_text(a) + ";";
    seen.push_back(joined);
    return Value(static_cast<std::int64_t>(args.size()));
  });
  EXPECT_EQ(f.shown("probe()"), "0");
  EXPECT_EQ(f.shown("PROBE(1, 'a', N, {2})"), "4");
  EXPECT_EQ(f.shown("Probe(1, 2, 3, 4, 5, 6)"), "6");
  EXPECT_EQ(seen, (std::vector<std::string>{"", "1;a;5;{2};", "1;2;3;4;5;6;"}));
}

TEST(Evaluator, CompilesEachTextOnce) {
  Fixture f;
  CompiledExpression a = f.rt.evaluator().compile("FOO(1, 'a')");
  // Built in a separate string, so the match must come from the characters and not from the
  // address of the text.
  CompiledExpression b = f.rt.evaluator().compile(std::string("FOO(1, ") + "'a')");
  EXPECT_EQ(a.get(), b.get());
}

TEST(Evaluator, FindsAFunctionRegisteredAfterParsing) {
  Fixture f;
  CompiledExpression call = f.rt.evaluator().compile("LATER(2)");
  // Compiling a call to an unknown function succeeds; the name is resolved when the call runs. The
  // same compiled object therefore fails here and works once LATER is registered.
  EXPECT_THROW(f.rt.evaluator().run(call), test::RaisedError);
  f.rt.functions().add("LATER", [](Runtime&, Args args) { return Value(args[0].integer() * 10); });
  EXPECT_EQ(f.rt.evaluator().run(call).integer(), 20);
}

TEST(Evaluator, TryCompileReportsWithoutTheHandler) {
  Fixture f;
  std::string error;
  // The failure comes back as a null result with a message in error, and the error hook is not
  // called, so a caller can probe a text without ending an evaluation.
  EXPECT_EQ(f.rt.evaluator().try_compile("1 +", error), nullptr);
  EXPECT_FALSE(error.empty());
  EXPECT_TRUE(f.errors.empty());
}

}  // namespace
}  // namespace qv
