// Dispatching a cached call text must not touch the heap: counts every operator new in the process.
// The same replacement can refuse the next allocation, as a system out of memory does.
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
std::atomic<bool> g_refuse_next{false};
}

void* operator new(std::size_t n) {
  ++g_allocations;
  if (g_refuse_next.exchange(false)) throw std::bad_alloc();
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

// Copying a text is the one copy of a value that allocates; refused, it throws and leaves both
// values as they were (the standard library's own variant copy would crash here).
TEST(OutOfMemory, CopyingATextThatIsRefusedThrowsAndChangesNothing) {
  const Value text(std::string(100, 'x'));
  EXPECT_THROW(
      {
        g_refuse_next = true;
        Value copy(text);
      },
      std::bad_alloc);
  Value target(std::string(50, 'y'));
  EXPECT_THROW(
      {
        g_refuse_next = true;
        target = text;
      },
      std::bad_alloc);
  EXPECT_EQ(target.text(), std::string(50, 'y'));
  Value number(7);
  EXPECT_THROW(
      {
        g_refuse_next = true;
        number = text;
      },
      std::bad_alloc);
  EXPECT_EQ(number.integer(), 7);
  g_refuse_next = false;
  EXPECT_EQ(text.text(), std::string(100, 'x'));
}

// Out of memory in a called function is the run-time error "Memory low", named after it.
TEST(OutOfMemory, ARefusedAllocationInACallIsMemoryLow) {
  test::ExprRuntime t;
  t.rt.functions().set("GREEDY", [](Runtime&, Args) -> Value {
    g_refuse_next = true;
    return Value(std::string(100, 'x'));
  });
  const ErrorRecord e = t.error_of("GREEDY()");
  EXPECT_EQ(e.gen_code, gen_code::kMemory);
  EXPECT_EQ(error_message(e), "Error BASE/1210  Memory low: GREEDY");
}

INSTANTIATE_TEST_SUITE_P(Texts, CachedCall, ::testing::Values("FOO()", "FOO(1, \"a\")", "foo(1, 2, .T., NIL)"));

}  // namespace
}  // namespace qv
