/*
 * Checks code blocks as values, through EVAL and by direct native calls. Each test has its own
 * ExprRuntime, so a variable set by one evaluate is seen by later texts of that test only.
 */
#include <gtest/gtest.h>

#include "expr_runtime.hpp"

namespace qv {
namespace {

using test::ExprRuntime;

TEST(Closures, AreValuesWithTheirSource) {
  ExprRuntime t;
  Value b = t.rt.evaluate("{|x, y|  x * y }");
  ASSERT_TRUE(b.is_closure());
  EXPECT_EQ(b.closure()->source, "{|x, y|  x * y }");
  EXPECT_EQ(t.shown("VALTYPE({|| 1})"), "B");
  EXPECT_EQ(t.shown("{|| 1}"), "{|| ... }");
}

TEST(Closures, BindParametersForTheCallOnly) {
  ExprRuntime t;
  t.rt.evaluate("X := 'outer'");
  // Inside the block X is 'a'; the outer X must read 'outer' again afterwards.
  EXPECT_EQ(t.shown("EVAL({|x, y| x + y}, 'a', 'b')"), "ab");
  EXPECT_EQ(t.shown("X"), "outer");
  // Y had no value before: it has none after either.
  EXPECT_EQ(t.rt.variables().find("Y"), nullptr);
}

TEST(Closures, MissingArgumentsAreNilAndTheLastExpressionIsTheResult) {
  ExprRuntime t;
  EXPECT_EQ(t.shown("EVAL({|a, b| b}, 1)"), "NIL");
  EXPECT_EQ(t.shown("EVAL({|a| c := a * 2, c + 1}, 5)"), "11");
  EXPECT_EQ(t.shown("EVAL({|| })"), "NIL");
}

TEST(Closures, RestoreParametersWhenTheBodyFails) {
  ExprRuntime t;
  t.rt.evaluate("P := 1");
  // 2 + 'x' raises inside the body, so P must return to 1 during unwinding, not only after a
  // normal end.
  EXPECT_THROW(t.rt.evaluate("EVAL({|p| p + 'x'}, 2)"), test::RaisedError);
  EXPECT_EQ(t.shown("P"), "1");
  EXPECT_THROW(t.rt.evaluate("EVAL({|q| NOSUCH(q)}, 2)"), test::RaisedError);
  EXPECT_EQ(t.rt.variables().find("Q"), nullptr);
}

TEST(Closures, CanBeCalledFromNativeCode) {
  ExprRuntime t;
  Value b = t.rt.evaluate("{|n| n * n}");
  std::vector<Value> args{Value(7)};
  EXPECT_EQ(b.closure()->call(t.rt, args).integer(), 49);
}

TEST(Closures, RecurseThroughNamedVariables) {
  ExprRuntime t;
  // FACT is looked up when the body runs, so the block can call itself. IIF evaluates just the
  // chosen branch, which ends the recursion at n = 1.
  t.rt.evaluate("FACT := {|n| IIF(n <= 1, 1, n * EVAL(FACT, n - 1))}");
  EXPECT_EQ(t.shown("EVAL(FACT, 10)"), "3628800");
}

}  // namespace
}  // namespace qv
