// The dispatch benchmark's workloads timed without Google Benchmark, so the same program builds for
// Linux and for Windows: prints one line per workload, "name nanoseconds-per-call", each the
// median of several timed batches. bench/windows_dispatch_bench.sh compares the two builds.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "qv/dispatch.hpp"
#include "qv/framework.hpp"
#include "qv/runtime.hpp"
#include "qv/servers.hpp"
#include "qv/terminal_console.hpp"

namespace {

using namespace qv;

constexpr int kBatches = 7;
constexpr std::chrono::milliseconds kBatchTime{150};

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
    for (std::int64_t i = 1; i < rows; ++i)
      qv_newr(rt, std::vector<Value>{"COUNT_CALL()", "Circuits\\Main\\Main\\R" + std::to_string(i)});
    qv_newr(rt, std::vector<Value>{"COUNT_CALL()", "Circuits\\Main\\Main\\Target"});
  }
};

// Keeps a result alive so the call is not optimised away.
volatile std::int64_t g_sink = 0;
void keep(const Value& v) {
  if (v.is_integer()) g_sink = g_sink + v.integer();
}

// Calls `work` in growing loops until one takes a batch's time, then times kBatches batches of
// that size; the median nanoseconds per call.
double median_ns(const std::function<void()>& work) {
  using Clock = std::chrono::steady_clock;
  std::int64_t per_batch = 1;
  for (;;) {
    const auto start = Clock::now();
    for (std::int64_t i = 0; i < per_batch; ++i) work();
    if (Clock::now() - start >= kBatchTime) break;
    per_batch *= 2;
  }
  std::vector<double> ns;
  for (int b = 0; b < kBatches; ++b) {
    const auto start = Clock::now();
    for (std::int64_t i = 0; i < per_batch; ++i) work();
    const std::chrono::duration<double, std::nano> took = Clock::now() - start;
    ns.push_back(took.count() / static_cast<double>(per_batch));
  }
  std::nth_element(ns.begin(), ns.begin() + kBatches / 2, ns.end());
  return ns[kBatches / 2];
}

void report(const char* name, double ns) { std::printf("%s %.1f\n", name, ns); }

}  // namespace

int main() {
  {
    Fixture f(1);
    report("DirectCall", median_ns([&] { keep(count_call(f.rt, {})); }));
    const std::vector<Value> args{1, "a"};
    report("DirectCallTwoArguments", median_ns([&] { keep(count_call(f.rt, args)); }));
    report("EvaluateCallTextTwoArguments", median_ns([&] { keep(f.rt.evaluate("COUNT_CALL(1, \"a\")")); }));
  }
  const std::vector<Value> address{"Circuits\\Main\\Main\\Target"};
  for (const std::int64_t rows : {10, 1000, 10000}) {
    Fixture f(rows);
    const std::string name = "Callr/" + std::to_string(rows);
    report(name.c_str(), median_ns([&] { keep(qv_callr(f.rt, address)); }));
  }
  return 0;
}
