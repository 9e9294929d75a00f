// Fire-loop cycles for a server with 10 circuits of 10 branches of 10 empty resistances, beside
// the same number of direct QV_CALLR dispatches.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "qv/dispatch.hpp"
#include "qv/servers.hpp"
#include "qv/fire_loop.hpp"
#include "qv/framework.hpp"
#include "qv/runtime.hpp"
#include "qv/terminal_console.hpp"

namespace {

using namespace qv;

constexpr int kCircuits = 10;
constexpr int kBranches = 10;
constexpr int kResistances = 10;
constexpr int kCyclesPerRun = 10;

struct Cycles {
  int left = 0;
};

struct Fixture {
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
      rt.evaluate("QV_MSWITCH('ON')");
      for (int b = 1; b <= kBranches; ++b) {
        const std::string branch = "B" + std::to_string(b);
        qv_newbranch(rt, std::vector<Value>{branch});
        rt.evaluate("QV_BSWITCH('ON')");
        for (int r = 1; r <= kResistances; ++r) {
          const std::string name = "R" + std::to_string(r);
          qv_nresis(rt, std::vector<Value>{name});
          addresses.push_back("Circuits\\" + circuit + "\\" + branch + "\\" + name);
          qv_newr(rt, std::vector<Value>{"EMPTY()", addresses.back()});
        }
      }
    }
    rt.set_global(Global::Flag3, mode::kNoSection);
    // The exchange step runs once per cycle: here it counts cycles and shuts the server down.
    rt.set_sysmem(slot::kStorageLevel, 2);
    rt.seams().storage.exchange_step = [](Runtime& r) {
      if (--r.service<Cycles>().left < 0) r.active_server_record().set(server::kShutdown, true);
    };
  }
};

void BM_FireLoopCycles(benchmark::State& state) {
  Fixture f;
  for (auto _ : state) {
    f.rt.active_server_record().set(server::kShutdown, false);
    f.rt.service<Cycles>().left = kCyclesPerRun;
    qv_fireon(f.rt);
  }
  state.counters["cycles/s"] =
      benchmark::Counter(static_cast<double>(state.iterations() * kCyclesPerRun), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FireLoopCycles)->Unit(benchmark::kMillisecond);

// What the cycles dispatch: every branch resistance once per cycle.
void BM_SameDispatchesDirect(benchmark::State& state) {
  Fixture f;
  std::vector<Value> addresses(f.addresses.begin(), f.addresses.end());
  for (auto _ : state) {
    for (int cycle = 0; cycle < kCyclesPerRun; ++cycle)
      for (const Value& address : addresses) benchmark::DoNotOptimize(qv_callr(f.rt, {&address, 1}));
  }
  state.counters["cycles/s"] =
      benchmark::Counter(static_cast<double>(state.iterations() * kCyclesPerRun), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SameDispatchesDirect)->Unit(benchmark::kMillisecond);

}  // namespace
