// The atom store's costs as the store grows: the stack on a large domain, creating electrons in a
// large store, loading and updating records, and a record search whose last record matches.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "qv/framework.hpp"
#include "qv/servers.hpp"
#include "qv/records.hpp"
#include "qv/runtime.hpp"
#include "qv/terminal_console.hpp"

namespace {

using namespace qv;

constexpr std::int64_t kNoMatch = 1;
constexpr std::int64_t kMatch = -1;

struct Store {
  TerminalConsole console;
  Runtime rt{console};

  Store() {
    install_framework(rt);
    qv_on(rt);
    call("QV_NEWSERVER", {"Bench", "Slave", ""});
    rt.set_global(Global::Flag, mode::kDataSection);
    rt.set_global(Global::Flag2, mode::kVesselsNormal);
    rt.set_global(Global::Flag3, mode::kNoSection);
    call("QV_NEWATOM", {"FILES"});
    call("QV_NEWSHELL", {"ORDERS"});
    call("QV_NEWSUBSHELL", {"DETAILS"});
    call("QV_NEWVAR", {"CUST_C_30", 1});
    call("QV_NEWVAR", {"QTY_N_5", 1});
    call("QV_NEWSUBSHELL", {"DATA"});
    call("QV_NEWSUBSHELL", {"STACK"});
    rt.set_global(Global::Flag, mode::kDataClosed);
    call("QV_SELECT", {1, "FILES"});
    call("QV_SELECT", {2, "ORDERS"});
    call("QV_SELECT", {3, "STACK"});
  }

  Value call(std::string_view name, std::vector<Value> args = {}) { return rt.call(name, args); }

  // A stack of n entries: a domain of n electrons.
  void stack(std::int64_t n) {
    for (std::int64_t i = 0; i < n; ++i) call("QV_PUSH", {i});
  }

  // A virtual data file of n records; only the last has QTY = kMatch.
  void file(std::int64_t n) {
    call("QV_NVDF", {"ORDERS", "FILES", "ORDERS", "DETAILS", "FILES", "ORDERS", "DATA"});
    call("QV_OVDF", {"ORDERS"});
    for (std::int64_t i = 1; i <= n; ++i) {
      call("QV_ADDNR");
      rt.variables().set("CUST", "C" + std::to_string(i));
      rt.variables().set("QTY", i == n ? kMatch : kNoMatch);
      call("QV_UR");
    }
  }
};

void BM_PushPop(benchmark::State& state) {
  Store s;
  s.stack(state.range(0));
  const std::vector<Value> value{42};
  for (auto _ : state) {
    s.rt.call("QV_PUSH", value);
    benchmark::DoNotOptimize(s.rt.call("QV_POP", {}));
  }
  state.counters["electrons"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_PushPop)->Arg(1000)->Arg(100000);

void BM_Cnele(benchmark::State& state) {
  Store s;
  s.stack(state.range(0));
  const std::size_t base_electrons = s.rt.table(Global::Vars).size();
  const std::size_t base_domain = s.rt.sysmem(slot::kDomain).array()->size();
  const std::vector<Value> electron{"NEW", 1};
  constexpr std::size_t kTrimEvery = 10000;
  std::size_t created = 0;
  for (auto _ : state) {
    s.rt.call("QV_CNELE", electron);
    if (++created == kTrimEvery) {
      // Back to the starting size, outside the timing, so the store stays at its size.
      state.PauseTiming();
      s.rt.table(Global::Vars).resize(base_electrons);
      s.rt.sysmem(slot::kDomain).array()->resize(base_domain);
      created = 0;
      state.ResumeTiming();
    }
  }
  state.counters["electrons"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_Cnele)->Arg(1000)->Arg(100000);

void BM_LoadUpdate(benchmark::State& state) {
  Store s;
  s.file(state.range(0));
  s.call("QV_GOTOFR");
  const std::int64_t last = state.range(0);
  for (auto _ : state) {
    // Walks the whole file, record after record.
    if (s.rt.sysmem(slot::kVdfRecord).integer() == last)
      s.rt.call("QV_GOTOFR", {});
    else
      s.rt.call("QV_GOTONR", {});
    s.rt.call("QV_LR", {});
    s.rt.call("QV_UR", {});
  }
  state.counters["records"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_LoadUpdate)->Arg(1000)->Arg(10000);

void BM_SearchLastMatches(benchmark::State& state) {
  Store s;
  s.file(state.range(0));
  const std::vector<Value> condition{"QTY = -1"};
  for (auto _ : state) {
    s.rt.call("QV_SEARABOUT", condition);
    if (!s.rt.sysmem(slot::kSearchResult).logical()) state.SkipWithError("the last record did not match");
  }
  state.counters["records"] = static_cast<double>(state.range(0));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SearchLastMatches)->Arg(1000)->Arg(10000);

}  // namespace
