// QV_CALLR and call-text evaluation beside direct C++ calls of the same function.
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>
#include <vector>

#include "qv/dispatch.hpp"
#include "qv/evaluator.hpp"
#include "qv/servers.hpp"
#include "qv/framework.hpp"
#include "qv/runtime.hpp"
#include "qv/terminal_console.hpp"

namespace {

using namespace qv;

struct Counter {
  std::int64_t calls = 0;
};

Value count_call(Runtime& rt, Args args) {
  Counter& c = rt.service<Counter>();
  c.calls += 1 + static_cast<std::int64_t>(args.size());
  return Value(c.calls);
}

struct Fixture {
  TerminalConsole console;
  Runtime rt{console};

  explicit Fixture(std::int64_t rows) {
    install_framework(rt);
    qv_on(rt);
    rt.functions().set("COUNT_CALL", count_call);
    qv_newserver(rt, std::vector<Value>{"Bench", "Slave", ""});
    // Other rows first, so a table scan would have to pass them all.
    for (std::int64_t i = 1; i < rows; ++i)
      qv_newr(rt, std::vector<Value>{"COUNT_CALL()", "Circuits\\Main\\Main\\R" + std::to_string(i)});
    qv_newr(rt, std::vector<Value>{"COUNT_CALL()", "Circuits\\Main\\Main\\Target"});
  }
};

void BM_DirectCall(benchmark::State& state) {
  Fixture f(1);
  for (auto _ : state) benchmark::DoNotOptimize(count_call(f.rt, {}));
}
BENCHMARK(BM_DirectCall);

void BM_Callr(benchmark::State& state) {
  Fixture f(state.range(0));
  const std::vector<Value> address{"Circuits\\Main\\Main\\Target"};
  for (auto _ : state) benchmark::DoNotOptimize(qv_callr(f.rt, address));
  state.counters["rows"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_Callr)->Arg(10)->Arg(1000)->Arg(10000);

void BM_DirectCallTwoArguments(benchmark::State& state) {
  Fixture f(1);
  const std::vector<Value> args{1, "a"};
  for (auto _ : state) benchmark::DoNotOptimize(count_call(f.rt, args));
}
BENCHMARK(BM_DirectCallTwoArguments);

void BM_EvaluateCallTextTwoArguments(benchmark::State& state) {
  Fixture f(1);
  for (auto _ : state) benchmark::DoNotOptimize(f.rt.evaluate("COUNT_CALL(1, \"a\")"));
}
BENCHMARK(BM_EvaluateCallTextTwoArguments);

// Resident memory in MiB, from the kernel's page counts.
double resident_mib() {
  constexpr double kPagesPerMib = 256.0;  // 4 KiB pages
  std::ifstream statm("/proc/self/statm");
  double size = 0;
  double resident = 0;
  statm >> size >> resident;
  return resident / kPagesPerMib;
}

// An argument text that is new on every call: each call text is parsed, and the cache must not grow.
void BM_CallrChangingArguments(benchmark::State& state) {
  Fixture f(1);
  const double before = resident_mib();
  std::int64_t i = 0;
  std::vector<Value> address{""};
  for (auto _ : state) {
    address[0] = Value("Circuits\\Main\\Main\\Target(" + std::to_string(++i) + ")");
    benchmark::DoNotOptimize(qv_callr(f.rt, address));
  }
  state.counters["cached_texts"] = static_cast<double>(f.rt.evaluator().cached_texts());
  state.counters["rss_growth_mib"] = resident_mib() - before;
}
BENCHMARK(BM_CallrChangingArguments)->Iterations(400'000);

}  // namespace
