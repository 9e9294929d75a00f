// The compiled-text cache keeps at most its capacity of texts, the most recently used ones.
#include <gtest/gtest.h>

#include <string>

#include "expr_runtime.hpp"
#include "qv/evaluator.hpp"

namespace qv {
namespace {

std::string changing_call(std::size_t i) { return "ABS(" + std::to_string(i) + ")"; }

// A dispatcher called with an argument text that is new every time.
TEST(CompiledTextCache, StaysAtItsBoundUnderChangingTexts) {
  constexpr std::size_t kCalls = 400'000;
  constexpr std::size_t kCheckEvery = 1000;
  test::ExprRuntime t;
  for (std::size_t i = 0; i < kCalls; ++i) {
    ASSERT_EQ(t.rt.evaluator().evaluate_call(changing_call(i)).integer(), static_cast<std::int64_t>(i));
    if (i % kCheckEvery == 0) {
      ASSERT_LE(t.rt.evaluator().cached_texts(), kCompiledTextCacheCapacity);
    }
  }
  EXPECT_EQ(t.rt.evaluator().cached_texts(), kCompiledTextCacheCapacity);
}

// A text in use stays cached however many others pass through: least recently used goes first.
TEST(CompiledTextCache, KeepsTheTextsInUse) {
  test::ExprRuntime t;
  Evaluator& ev = t.rt.evaluator();
  const CompiledExpression repeated = ev.compile("ABS(-1)");
  const CompiledExpression idle = ev.compile("ABS(-2)");
  for (std::size_t i = 0; i < 2 * kCompiledTextCacheCapacity; ++i) {
    ev.evaluate(changing_call(i));
    ev.evaluate("ABS(-1)");
  }
  EXPECT_EQ(ev.compile("ABS(-1)"), repeated);  // never parsed again
  EXPECT_NE(ev.compile("ABS(-2)"), idle);      // dropped and parsed anew
  EXPECT_EQ(ev.cached_texts(), kCompiledTextCacheCapacity);
}

// The running text is dropped from the cache by the texts its own call evaluates; it runs on.
TEST(CompiledTextCache, DroppedTextInUseRunsToItsEnd) {
  test::ExprRuntime t;
  t.rt.variables().set("N", Value(40));
  t.rt.functions().set("FLOOD", [](Runtime& rt, Args) {
    for (std::size_t i = 0; i <= kCompiledTextCacheCapacity; ++i) rt.evaluate(changing_call(i));
    return Value(2);
  });
  EXPECT_EQ(t.shown("FLOOD() + N"), "42");
  EXPECT_EQ(t.shown("FLOOD() + N"), "42");
  EXPECT_EQ(t.rt.evaluator().evaluate_call("ABS(FLOOD() - N)").integer(), 38);
}

}  // namespace
}  // namespace qv
