// A call text is exactly one function call; its arguments are expressions.
#include <gtest/gtest.h>

#include "expr_runtime.hpp"
#include "qv/evaluator.hpp"

namespace qv {
namespace {

// Functions ONE and TWO that log their calls and arguments.
struct Calls : test::ExprRuntime {
  std::vector<std::string> log;
  Calls() {
    for (const char* name : {"ONE", "TWO"}) {
      rt.functions().set(name, [this, name](Runtime&, Args args) -> Value {
        std::string entry = name;
        for (const Value& a : args) entry += " " + display_text(a);
        log.push_back(entry);
        return Value(name);
      });
    }
  }
  Value call(std::string_view text) { return rt.evaluator().evaluate_call(text); }
};

struct CallCase {
  std::string_view text;
  std::vector<std::string> log;
};

void PrintTo(const CallCase& c, std::ostream* os) { *os << c.text; }

class OneCall : public ::testing::TestWithParam<CallCase> {};

TEST_P(OneCall, RunsThatFunctionWithItsArguments) {
  Calls c;
  c.rt.variables().set("N", Value(5));
  c.call(GetParam().text);
  EXPECT_EQ(c.log, GetParam().log);
}

INSTANTIATE_TEST_SUITE_P(CallTexts, OneCall,
                         ::testing::Values(CallCase{"ONE()", {"ONE"}}, CallCase{"  one ( )  ", {"ONE"}},
                                           CallCase{"One(1, 'a', N + 1)", {"ONE 1 a 6"}},
                                           // Arguments are expressions: a nested call runs first.
                                           CallCase{"ONE(TWO())", {"TWO", "ONE TWO"}}));

class NotOneCall : public ::testing::TestWithParam<std::string_view> {};

TEST_P(NotOneCall, IsAMalformedCallTextThatRunsNothing) {
  Calls c;
  EXPECT_THROW(c.call(GetParam()), test::RaisedError);
  ASSERT_EQ(c.errors.size(), 1U);
  EXPECT_EQ(c.errors.front().description, "Syntax error (a call text must be one function call)");
  EXPECT_EQ(c.errors.front().operation, GetParam());
  EXPECT_TRUE(c.log.empty());
}

INSTANTIATE_TEST_SUITE_P(CallTexts, NotOneCall,
                         ::testing::Values("ONE('a') + TWO()", "ONE() .AND. TWO()", "X := ONE()", "(ONE())", "ONE()[1]",
                                           "-ONE()", "IIF(.T., ONE(), TWO())", "{|| ONE()}", "{ONE()}", "ONE",
                                           "'ONE()'", "1"));

// The same text is evaluated in full where it is not a call text.
TEST(CallText, OtherEvaluationIsUnchanged) {
  Calls c;
  EXPECT_EQ(display_text(c.rt.evaluate("ONE('a') + TWO()")), "ONETWO");
  EXPECT_EQ(c.log, (std::vector<std::string>{"ONE a", "TWO"}));
}

// A text that does not parse stays a plain syntax error.
TEST(CallText, UnparsableTextIsASyntaxError) {
  Calls c;
  EXPECT_THROW(c.call("ONE("), test::RaisedError);
  ASSERT_EQ(c.errors.size(), 1U);
  EXPECT_EQ(c.errors.front().operation, "ONE(");
  EXPECT_NE(c.errors.front().description, "Syntax error (a call text must be one function call)");
}

}  // namespace
}  // namespace qv
