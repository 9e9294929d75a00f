// Dispatching a cached call text must not touch the heap: counts every operator new in the process.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "expr_runtime.hpp"

#if defined(__GNUC__) && !defined(__clang__)
// GCC pairs the replaced operators with its own and flags the free() below; they do match.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

namespace {
std::atomic<long> g_allocations{0};  // test-binary instrumentation, not runtime state
}

void* operator new(std::size_t n) {
  ++g_allocations;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace qv {
namespace {

class CachedCall : public ::testing::TestWithParam<std::string_view> {};

TEST_P(CachedCall, AllocatesNothing) {
  test::ExprRuntime t;
  t.rt.functions().set("FOO", [](Runtime&, Args args) { return Value(static_cast<std::int64_t>(args.size())); });
  constexpr int kRepeats = 100;
  t.rt.evaluate(GetParam());  // compiles and caches
  const long before = g_allocations.load();
  for (int i = 0; i < kRepeats; ++i) t.rt.evaluate(GetParam());
  EXPECT_EQ(g_allocations.load() - before, 0) << GetParam();
}

// The counter sees allocations at all: a long text result needs the heap.
TEST(CachedCall, CounterSeesHeapUse) {
  test::ExprRuntime t;
  t.rt.evaluate("REPLICATE('x', 100)");
  const long before = g_allocations.load();
  t.rt.evaluate("REPLICATE('x', 100)");
  EXPECT_GT(g_allocations.load() - before, 0);
}

INSTANTIATE_TEST_SUITE_P(Texts, CachedCall, ::testing::Values("FOO()", "FOO(1, \"a\")", "foo(1, 2, .T., NIL)"));

}  // namespace
}  // namespace qv
