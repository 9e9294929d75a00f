// Arrays nested far deeper than any stack allows, arrays that hold themselves, and arrays whose
// shared parts stand for more text than a script may hold: shown, cloned, compared and freed.
#include <gtest/gtest.h>

#include <optional>

#include "expr_runtime.hpp"

namespace qv {
namespace {

using test::ExprRuntime;

// Well past what one stack frame per level survives (8 MB stack, sanitizer frames included).
constexpr int kDeep = 50000;
constexpr int kDoublings = 40;

// {{{...{}...}}} kDeep levels deep, built by the script language itself.
void nest_deeply(ExprRuntime& t) {
  t.rt.evaluate("X := {}");
  for (int i = 0; i < kDeep; ++i) t.rt.evaluate("X := {X}");
}

std::string nested_empty_arrays(int levels) {
  return std::string(static_cast<std::size_t>(levels), '{') + std::string(static_cast<std::size_t>(levels), '}');
}

// How many arrays deep the first element goes.
int depth_of(const Value& v) {
  int depth = 0;
  for (const Value* at = &v; at->is_array(); ++depth) {
    const Array& a = *at->array();
    if (a.empty()) return depth + 1;
    at = &a[1];
  }
  return depth;
}

TEST(DeepValues, ShowsAnArrayNestedFiftyThousandDeep) {
  ExprRuntime t;
  nest_deeply(t);
  EXPECT_EQ(t.shown("X"), nested_empty_arrays(kDeep + 1));
}

TEST(DeepValues, ClonesAnArrayNestedFiftyThousandDeep) {
  ExprRuntime t;
  nest_deeply(t);
  const Value copy = t.rt.evaluate("ACLONE(X)");
  EXPECT_EQ(depth_of(copy), kDeep + 1);
  EXPECT_NE(copy.array(), t.rt.evaluate("X").array());
  EXPECT_NE(copy.array()->at(1).array(), t.rt.evaluate("X[1]").array());
}

TEST(DeepValues, ComparesArraysNestedFiftyThousandDeep) {
  ExprRuntime t;
  nest_deeply(t);
  t.rt.evaluate("Y := ACLONE(X)");
  // Arrays compare by identity: a clone is another array however alike.
  EXPECT_TRUE(t.rt.evaluate("X == X").logical());
  EXPECT_TRUE(t.rt.evaluate("X = X").logical());
  EXPECT_FALSE(t.rt.evaluate("X == Y").logical());
  EXPECT_TRUE(t.rt.evaluate("X != Y").logical());
}

TEST(DeepValues, FreesAnArrayNestedFiftyThousandDeep) {
  ExprRuntime t;
  nest_deeply(t);
  t.rt.evaluate("Y := ACLONE(X)");
  // The last references go: each frees its whole chain.
  t.rt.evaluate("X := NIL");
  t.rt.evaluate("Y := NIL");
  EXPECT_TRUE(t.rt.evaluate("X").is_nil());
}

TEST(DeepValues, FreesADeepChainHeldOnlyFromCpp) {
  ArrayRef inner = Array::make();
  std::weak_ptr<Array> innermost = inner;
  for (int i = 0; i < kDeep; ++i) inner = record({Value(inner), "level"});
  inner.reset();
  EXPECT_TRUE(innermost.expired());
}

TEST(DeepValues, FreesOnlyWhatNothingElseHolds) {
  ArrayRef kept = record({"kept"});
  ArrayRef outer = record({Value(record({Value(kept)})), Value(kept)});
  outer.reset();
  ASSERT_EQ(kept.use_count(), 1);
  EXPECT_EQ(kept->at(1).text(), "kept");
}

TEST(SelfContainingArrays, ShowCloneAndCompareWithoutLooping) {
  ExprRuntime t;
  t.rt.evaluate("X := {1}");
  t.rt.evaluate("X[1] := X");
  EXPECT_EQ(t.shown("X"), "{{...}}");
  EXPECT_EQ(t.shown("{X, X}"), "{{{...}}, {{...}}}");
  t.rt.evaluate("Y := ACLONE(X)");
  EXPECT_EQ(t.shown("Y"), "{{...}}");
  // The clone holds itself, not the original.
  EXPECT_TRUE(t.rt.evaluate("Y[1] == Y").logical());
  EXPECT_FALSE(t.rt.evaluate("Y[1] == X").logical());
  EXPECT_TRUE(t.rt.evaluate("X[1][1] = X").logical());
  EXPECT_FALSE(t.rt.evaluate("X == Y").logical());
  // Cycles leak by reference counting; break them so the test leaves nothing behind.
  t.rt.evaluate("X[1] := NIL");
  t.rt.evaluate("Y[1] := NIL");
}

TEST(SelfContainingArrays, ALongerCycleShowsOnceRound) {
  ExprRuntime t;
  t.rt.evaluate("A := {'a'}");
  t.rt.evaluate("B := {'b', A}");
  t.rt.evaluate("AADD(A, B)");
  EXPECT_EQ(t.shown("A"), "{\"a\", {\"b\", {...}}}");
  t.rt.evaluate("C := ACLONE(A)");
  EXPECT_EQ(t.shown("C"), "{\"a\", {\"b\", {...}}}");
  EXPECT_FALSE(t.rt.evaluate("C[2][2] == A").logical());
  EXPECT_TRUE(t.rt.evaluate("C[2][2] == C").logical());
  t.rt.evaluate("ASIZE(A, 1)");
  t.rt.evaluate("ASIZE(C, 1)");
}

// X := {X, X} forty times: 2^40 leaves behind 41 arrays. Showing it is refused at the limit.
TEST(SharedArrays, ShowingPastTheTextLimitIsAStringOverflow) {
  ExprRuntime t;
  t.rt.evaluate("X := {1}");
  for (int i = 0; i < kDoublings; ++i) t.rt.evaluate("X := {X, X}");
  const Value x = t.rt.evaluate("X");
  EXPECT_EQ(display_text_within(x, std::size_t{1} << 24), std::nullopt);
  EXPECT_THROW((void)display_text(x), std::length_error);

  std::string line = "before ";
  EXPECT_THROW(append_display_text(t.rt, line, x), test::RaisedError);
  ASSERT_EQ(t.errors.size(), 1u);
  EXPECT_EQ(t.errors[0].gen_code, gen_code::kStringOverflow);
  EXPECT_EQ(error_message(t.errors[0]), "Error BASE/1209  String overflow: display");
  EXPECT_EQ(line, "before ");
  // Cloning keeps the sharing, so it stays small.
  EXPECT_EQ(depth_of(t.rt.evaluate("ACLONE(X)")), kDoublings + 1);
}

TEST(SharedArrays, AppendsUpToTheLimitAndNoFurther) {
  ExprRuntime t;
  const Value six = t.rt.evaluate("{'ab'}");  // {"ab"}: six bytes
  EXPECT_EQ(display_text_within(six, 6), std::optional<std::string>("{\"ab\"}"));
  EXPECT_EQ(display_text_within(six, 5), std::nullopt);
  EXPECT_EQ(display_text_within(Value("abcdef"), 5), std::nullopt);
  std::string line(std::size_t{1} << 24, 'x');
  append_display_text(t.rt, line, Value(""));
  EXPECT_THROW(append_display_text(t.rt, line, Value("y")), test::RaisedError);
}

}  // namespace
}  // namespace qv
