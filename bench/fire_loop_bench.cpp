// Fire-loop cycles for a server with 10 circuits of 10 branches of 10 empty resistances, beside
// the same number of direct QV_CALLR dispatches. The two run interleaved over several rounds and
// the program ends with the ratio of their times per round (median, min, max).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "qv/dispatch.hpp"
#include "qv/servers.hpp"
#include "qv/fire_loop.hpp"
#include "qv/framework.hpp"
#include "qv/runtime.hpp"
#include "qv/terminal_console.hpp"

namespace {

using namespace qv;

// 10 * 10 * 10 gives 1000 resistances, and 10 cycles per run make 10,000 dispatches in one
// benchmark iteration.
constexpr int kCircuits = 10;
constexpr int kBranches = 10;
constexpr int kResistances = 10;
constexpr int kCyclesPerRun = 10;

// Lives in the runtime as a service, which lets the exchange step and the benchmark loop share the
// count.
struct Cycles {
  int left = 0;
};

struct Fixture {
  // Declared before rt, which is built on it, and therefore destroyed after it.
  TerminalConsole console;
  Runtime rt{console};
  std::vector<std::string> addresses;

  Fixture() {
    install_framework(rt);
    qv_on(rt);
    rt.functions().set("EMPTY", [](Runtime&, Args) -> Value { return {}; });
    qv_newserver(rt, std::vector<Value>{"Bench", "Slave", ""});
    rt.set_global(Global::Flag3, mode::kCircuitSection);
    for (int c = 1; c <= kCircuits; ++c) {
      const std::string circuit = "C" + std::to_string(c);
      qv_newcircuit(rt, std::vector<Value>{circuit});
      // The switch call names no circuit, so it has to follow the creation of the circuit it is
      // meant for; the branch switch below works the same way.
      rt.evaluate("QV_MSWITCH('ON')");
      for (int b = 1; b <= kBranches; ++b) {
        const std::string branch = "B" + std::to_string(b);
        qv_newbranch(rt, std::vector<Value>{branch});
        rt.evaluate("QV_BSWITCH('ON')");
        for (int r = 1; r <= kResistances; ++r) {
          const std::string name = "R" + std::to_string(r);
          qv_nresis(rt, std::vector<Value>{name});
          // Built from the same names as the records, from Circuits\C1\B1\R1 to
          // Circuits\C10\B10\R10, so the direct benchmark calls exactly these resistances.
          addresses.push_back("Circuits\\" + circuit + "\\" + branch + "\\" + name);
          qv_newr(rt, std::vector<Value>{"EMPTY()", addresses.back()});
        }
      }
    }
    rt.set_global(Global::Flag3, mode::kNoSection);
    // The exchange step runs once per cycle: here it counts cycles and shuts the server down.
    rt.set_sysmem(slot::kStorageLevel, 2);
    rt.seams().storage.exchange_step = [](Runtime& r) {
      // The count drops before the test: starting from 10, ten steps bring it to 0 and the
      // eleventh makes it -1 and sets the shutdown flag.
      if (--r.service<Cycles>().left < 0) r.active_server_record().set(server::kShutdown, true);
    };
  }
};

void BM_FireLoopCycles(benchmark::State& state) {
  Fixture f;
  for (auto _ : state) {
    // The previous run ended by setting this flag, so it is cleared and the count refilled before
    // the loop starts again.
    f.rt.active_server_record().set(server::kShutdown, false);
    f.rt.service<Cycles>().left = kCyclesPerRun;
    qv_fireon(f.rt);
  }
  // One iteration stands for kCyclesPerRun cycles, so 50 iterations count as 500; kIsRate divides
  // that by the elapsed time.
  state.counters["cycles/s"] =
      benchmark::Counter(static_cast<double>(state.iterations() * kCyclesPerRun), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FireLoopCycles)->Unit(benchmark::kMillisecond);

// What the cycles dispatch: every branch resistance once per cycle.
void BM_SameDispatchesDirect(benchmark::State& state) {
  Fixture f;
  // The address values are made before timing starts, so the loop measures dispatch and not string
  // conversion.
  std::vector<Value> addresses(f.addresses.begin(), f.addresses.end());
  for (auto _ : state) {
    for (int cycle = 0; cycle < kCyclesPerRun; ++cycle)
      for (const Value& address : addresses) benchmark::DoNotOptimize(qv_callr(f.rt, {&address, 1}));
  }
  state.counters["cycles/s"] =
      benchmark::Counter(static_cast<double>(state.iterations() * kCyclesPerRun), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SameDispatchesDirect)->Unit(benchmark::kMillisecond);

// These must equal the benchmark function names, because the reporter files its times under them.
constexpr const char* kLoop = "BM_FireLoopCycles";
constexpr const char* kDirect = "BM_SameDispatchesDirect";
constexpr const char* kDefaultRounds = "--benchmark_repetitions=9";
constexpr const char* kInterleave = "--benchmark_enable_random_interleaving=true";

// Prints as usual and keeps each round's time per benchmark.
class RoundsReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    // With repetitions the library also reports aggregates such as the mean; only the real rounds
    // are kept, or the pairing by index would break.
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Iteration && !run.error_occurred)
        times_[run.run_name.function_name].push_back(run.GetAdjustedRealTime());
    ConsoleReporter::ReportRuns(runs);
  }
  // An unknown name yields an empty list, as when a filter on the command line leaves one
  // benchmark out.
  const std::vector<double>& times(const std::string& name) { return times_[name]; }

 private:
  std::map<std::string, std::vector<double>> times_;
};

struct Spread {
  double median = 0, min = 0, max = 0;
};
// Takes a copy, so sorting does not disturb the caller's round order. The list must not be empty.
// For 4, 1, 3, 2 the median is (2 + 3) / 2 = 2.5.
Spread spread_of(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  const double median = n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
  return {median, v.front(), v.back()};
}

// The k-th round of one benchmark against the k-th round of the other: both ran close together.
void print_ratio(RoundsReporter& reporter) {
  const std::vector<double>& loop = reporter.times(kLoop);
  // This lookup may insert an entry, but a std::map keeps earlier references valid, so loop still
  // holds.
  const std::vector<double>& direct = reporter.times(kDirect);
  const std::size_t rounds = std::min(loop.size(), direct.size());
  // Without a pair of rounds there is no ratio, and spread_of could not take the empty lists.
  if (rounds == 0) return;
  std::vector<double> ratios;
  // Dividing within a round lets a slowdown that hits both sides largely cancel: 12 ms against 10
  // ms gives 1.20.
  for (std::size_t k = 0; k < rounds; ++k) ratios.push_back(loop[k] / direct[k]);
  const Spread l = spread_of(loop), d = spread_of(direct), r = spread_of(ratios);
  std::printf("\n%s: median %.3f ms (min %.3f, max %.3f)\n", kLoop, l.median, l.min, l.max);
  std::printf("%s: median %.3f ms (min %.3f, max %.3f)\n", kDirect, d.median, d.min, d.max);
  std::printf("ratio %s / %s over %zu rounds: median %.2f (min %.2f, max %.2f)\n", kLoop, kDirect, rounds,
              r.median, r.min, r.max);
}

}  // namespace

// Several interleaved rounds unless the command line says otherwise.
int main(int argc, char** argv) {
  std::vector<char*> args(argv, argv + argc);
  // Compares by prefix, so a flag is recognised together with its value, as in
  // "--benchmark_repetitions=3".
  const auto given = [&](std::string_view flag) {
    return std::any_of(args.begin(), args.end(), [&](const char* a) { return std::string_view(a).starts_with(flag); });
  };
  if (!given("--benchmark_repetitions")) args.push_back(const_cast<char*>(kDefaultRounds));
  if (!given("--benchmark_enable_random_interleaving")) args.push_back(const_cast<char*>(kInterleave));
  int count = static_cast<int>(args.size());
  // Initialize removes the flags it knows and lowers count, so whatever remains is unrecognised
  // and ends the program with status 1.
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
  RoundsReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  // The ratio needs the times the reporter gathered, so it is printed only after all benchmarks
  // have run.
  print_ratio(reporter);
  return 0;
}
