/*
 * Runs the server loop through qv_fireon on small circuits and compares the complete order of
 * resistance calls. The Loop fixture declares servers and branches by evaluating program text,
 * registers a logging call for each address, and can attach extra work to a resistance to edit
 * tables, restart, turn or stop the loop while it runs. Other tests leave the loop out and check
 * switch texts, the selection of a work circuit and branch, the setters and the counters.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "qv/fire_loop.hpp"
#include "qv/records.hpp"
#include "test_runtime.hpp"

namespace qv {
namespace {

using test::TestRuntime;
using Log = std::vector<std::string>;

// One server with circuit "C" (main resistance "M"), and branches of resistances; every
// resistance logs its name. The idle resistance shuts the server down at its n-th call.
struct Loop {
  TestRuntime t;
  Log log;
  int idle_calls = 0;
  // fire() returns only once the loop ends, so this number must be reachable unless an action
  // shuts the server down or the loop has nothing to run. Calls are counted across all servers.
  int stop_at_idle = 3;
  std::map<std::string, std::function<void(Runtime&)>> actions;  // extra work of a resistance

  Loop() {
    t.rt.functions().set("LOGGED", [this](Runtime& rt, Args args) -> Value {
      const std::string name = arg(args, 1).text();
      log.push_back(name);
      // The name is logged before the shutdown, so the stopping idle call still appears in the
      // expected log.
      if (name == "idle" && ++idle_calls >= stop_at_idle) eval("QV_SHUTDOWN()");
      if (auto it = actions.find(name); it != actions.end()) it->second(rt);
      return {};
    });
  }
  Value eval(const std::string& text) { return t.rt.evaluate(text); }
  void resistance(const std::string& address, const std::string& name) {
    // The name sits in double quotes inside a single-quoted text: M gives QV_NEWR('LOGGED("M")',
    // 'M'). A quote character in a name or address would break the evaluated text.
    eval("QV_NEWR('LOGGED(\"" + name + "\")', '" + address + "')");
  }
  // A server with start resistance S, idle entry, circuit C (main M, switched on).
  void server(const std::string& name, int direction = 1) {
    eval("QV_NEWSERVER('" + name + "', 'Slave', '')");
    // Flag 2 opens the circuit section. QV_NEWCIRCUIT must come before the two setters, which
    // raise an error when there is no circuit to change.
    eval("QV_FLAG3 := 2");
    eval("QV_NEWCIRCUIT('C')");
    eval("QV_MRESIS('M')");
    eval("QV_MSWITCH('ON')");
    eval("QV_FLAG3 := 1");
    resistance("M", "M");
    resistance("S", "S");
    resistance("Idle", "idle");
    eval("QV_SMSR('S')");
    eval("QV_ADDRES('Idle')");
    // Field 18 holds the direction mode, set last because the record exists only after
    // QV_NEWSERVER.
    eval("QV_SERVERS[QV_AS][18] := " + std::to_string(direction));
  }
  void branch(const std::string& name, std::initializer_list<std::string> rows, const char* on = "ON") {
    eval("QV_FLAG3 := 2");
    eval("QV_NEWBRANCH('" + name + "')");
    eval(std::string("QV_BSWITCH('") + on + "')");
    for (const std::string& r : rows) {
      eval("QV_NRESIS('" + r + "')");
      // Declaring a row doesn't register a call, so both are done here. The address uses the fixed
      // circuit name C, the one server() creates.
      resistance("Circuits\\C\\" + name + "\\" + r, r);
    }
    eval("QV_FLAG3 := 1");
  }
  // The log isn't cleared, so a second run on the same Loop would append to the first.
  Log fire() {
    qv_fireon(t.rt);
    return log;
  }
};

// After S, an idle pass and the circuit's opening M, a forward row is M, R1, M, idle and a reverse
// row is S, R2, M, idle, taken from the last row. Mode 3 does both passes: one idle call at the
// start plus two rows each way makes the stop count 5.
TEST(FireLoop, CallSequenceOfEachDirectionMode) {
  const std::tuple<int, int, Log> cases[] = {
      {1, 3, {"S", "idle", "M", "M", "R1", "M", "idle", "M", "R2", "M", "idle"}},
      {2, 3, {"S", "idle", "M", "S", "R2", "M", "idle", "S", "R1", "M", "idle"}},
      {4, 3, {"S", "idle", "M", "S", "R2", "M", "idle", "S", "R1", "M", "idle"}},
      {3, 5, {"S", "idle", "M", "M", "R1", "M", "idle", "M", "R2", "M", "idle", "S", "R2", "M", "idle", "S", "R1",
              "M", "idle"}},
  };
  for (const auto& [mode, stop, expected] : cases) {
    Loop l;
    l.stop_at_idle = stop;
    l.server("Srv", mode);
    l.branch("B", {"R1", "R2"});
    EXPECT_EQ(l.fire(), expected) << "mode " << mode;
  }
}

TEST(FireLoop, EachCycleRunsIdlePassThenCircuitStart) {
  Loop l;
  l.stop_at_idle = 2;
  l.server("Srv");
  l.branch("B", {"R1"}, "OFF");  // every branch off: only the main resistance per cycle
  // The second idle call requests the shutdown, yet the main resistance of that cycle still runs
  // before the loop ends.
  EXPECT_EQ(l.fire(), (Log{"S", "idle", "M", "idle", "M"}));
}

TEST(FireLoop, RestartInTheMiddleOfAForwardPass) {
  Loop l;
  l.stop_at_idle = 4;
  l.server("Srv");
  l.branch("B", {"R1", "R2"});
  l.branch("B2", {"R3"});
  // R1 runs again after the restart. Without this guard it would restart each time and R2 would
  // never be reached.
  bool restarted = false;
  l.actions["R1"] = [&](Runtime& rt) {
    if (!restarted) rt.evaluate("QV_RESTART()");
    restarted = true;
  };
  // R1's row finishes (M, idle); no R2, no B2; the scan starts over without idle or exchange.
  EXPECT_EQ(l.fire(), (Log{"S", "idle", "M", "M", "R1", "M", "idle", "M", "M", "R1", "M", "idle", "M", "R2", "M",
                           "idle"}));
  // The loop clears the restart flag when it acts on it.
  EXPECT_FALSE(l.t.rt.active_server_record()[server::kRestart].logical());
}

TEST(FireLoop, RowsEditedByNameDuringAPassAreSeenAtOnce) {
  struct Case {
    const char* edit;  // run by R1, once
    int stop_at_idle;
    Log expected;
  };
  const Case cases[] = {
      // R2's row moves to another branch: this pass ends after R1.
      {"QV_RES[2][3] := 99", 3, {"S", "idle", "M", "M", "R1", "M", "idle", "idle", "M"}},
      // A row appended for the same branch runs in this pass, after R2.
      {"AADD(QV_RES, {QV_AS, 1, 1, 3, 'R3'})", 4,
       {"S", "idle", "M", "M", "R1", "M", "idle", "M", "R2", "M", "idle", "M", "R3", "M", "idle"}},
  };
  for (const Case& c : cases) {
    Loop l;
    l.stop_at_idle = c.stop_at_idle;
    l.server("Srv");
    l.branch("B", {"R1", "R2"});
    // Registered up front because AADD adds only a table row and no call for its address.
    l.resistance("Circuits\\C\\B\\R3", "R3");
    bool edited = false;
    l.actions["R1"] = [&](Runtime& rt) {
      if (!edited) rt.evaluate(c.edit);
      edited = true;
    };
    EXPECT_EQ(l.fire(), c.expected) << c.edit;
  }
}

TEST(FireLoop, ShutdownInTheForwardAndInTheReversePass) {
  const std::pair<int, Log> cases[] = {
      {1, {"S", "idle", "M", "M", "R1"}},                     // returns before the next main call
      // After the main resistance and the idle pass, whose entries the set flag already skips.
      {2, {"S", "idle", "M", "S", "R2", "M"}},
  };
  for (const auto& [mode, expected] : cases) {
    Loop l;
    // Too high to be reached, so the shutdown comes from R1 or R2 alone.
    l.stop_at_idle = 100;
    l.server("Srv", mode);
    l.branch("B", {"R1", "R2"});
    const std::string stopper = mode == 1 ? "R1" : "R2";
    l.actions[stopper] = [](Runtime& rt) { rt.evaluate("QV_SHUTDOWN()"); };
    EXPECT_EQ(l.fire(), expected) << "mode " << mode;
  }
}

// R1's row still ends the forward way with M and idle. The row of B2 then opens with S instead of
// M, the mark of a reverse pass.
TEST(FireLoop, DirectionChangeTakesEffectFromTheNextBranch) {
  Loop l;
  l.stop_at_idle = 3;
  l.server("Srv");
  l.branch("B1", {"R1"});
  l.branch("B2", {"R2"});
  l.actions["R1"] = [](Runtime& rt) { rt.evaluate("QV_SDUP()"); };
  EXPECT_EQ(l.fire(), (Log{"S", "idle", "M", "M", "R1", "M", "idle", "S", "R2", "M", "idle"}));
}

// The cases fit a test that drops blanks, ignores case and looks at the first two letters: "ONLY"
// and "o n" count as on, a lone "O" does not.
TEST(FireLoop, SwitchTexts) {
  const std::pair<const char*, bool> cases[] = {
      {" on ", true}, {"On", true}, {"ONLY", true}, {"o n", true}, {"", false}, {"O", false}, {"OFF", false},
  };
  for (const auto& [text, on] : cases) EXPECT_EQ(switch_is_on(Value(text)), on) << '"' << text << '"';
}

TEST(FireLoop, CircuitsOfOtherServersAreSkipped) {
  Loop l;
  l.stop_at_idle = 4;  // both servers have an idle entry: two idle calls per pass
  l.server("Other");
  l.branch("B", {"X"});
  l.server("Mine");
  l.branch("B", {"R1"});
  // Four idle calls are two full passes, one before the circuit starts and one after R1. X never
  // runs although its circuit has the same name C.
  EXPECT_EQ(l.fire(), (Log{"S", "idle", "idle", "M", "M", "R1", "M", "idle", "idle"}));
}

TEST(FireLoop, NoCircuitsReturnsRightAfterStartAndSystemWork) {
  Loop l;
  l.eval("QV_NEWSERVER('Srv', 'Slave', '')");
  l.resistance("S", "S");
  l.resistance("Idle", "idle");
  l.eval("QV_SMSR('S')");
  l.eval("QV_ADDRES('Idle')");
  // The queued idle entry isn't run even once, because the loop is left before its first idle
  // pass.
  EXPECT_EQ(l.fire(), (Log{"S"}));
}

TEST(FireLoop, DataServerStopsAfterRegisteringItsHandlers) {
  Loop l;
  l.server("Srv");
  // The type is changed after the declarations, so the circuit exists and it is the type alone
  // that ends the run after S.
  l.t.rt.active_server_record().set(server::kType, "DATA");
  EXPECT_EQ(l.fire(), (Log{"S"}));
  for (std::size_t list = 1; list <= 14; ++list)
    EXPECT_EQ(l.t.rt.table(Global::SystemLists)[list].array()->size(), 1u) << list;
}

// Here the circuit table isn't empty, only without rows for this server. The loop then keeps
// making idle passes until the shutdown, two in this case.
TEST(FireLoop, ServerWithoutOwnCircuitsStopsAtShutdown) {
  Loop l;
  l.server("Other");
  l.eval("QV_NEWSERVER('Mine', 'Slave', '')");
  l.resistance("Idle", "idle");
  l.eval("QV_ADDRES('Idle')");
  l.stop_at_idle = 2;
  EXPECT_EQ(l.fire(), (Log{"idle", "idle"}));
}

// The slots read 0 before any run and keep the last position after the loop has returned.
TEST(FireLoop, LoopPositionSlots) {
  Loop l;
  EXPECT_TRUE(l.eval("QV_GACIRCUIT()").identical(0));
  l.stop_at_idle = 2;
  l.server("Srv");
  l.branch("B", {"R1"});
  l.fire();
  EXPECT_TRUE(l.eval("QV_GACIRCUIT()").identical("C"));
  EXPECT_TRUE(l.eval("QV_GABRANCH()").identical("B"));
  EXPECT_TRUE(l.eval("QV_GARES()").identical("R1"));
}

// Field 19 of the server record holds the id of the selected work circuit, 0 for none. Getters and
// setters act on that selection, so the order of the calls below matters.
TEST(WorkCircuit, SelectionSwitchesAndMainResistance) {
  Loop l;
  l.server("Srv");
  l.branch("Main Branch", {"R1"}, "OFF");
  l.eval("QV_WCIRCUIT('nothing')");
  EXPECT_TRUE(l.eval("QV_SERVERS[1][19]").identical(0));
  l.eval("QV_WCIRCUIT(' c ')");
  EXPECT_TRUE(l.eval("QV_SERVERS[1][19]").identical(1));
  l.eval("QV_WCIRCUIT('nothing')");  // no match keeps the selection
  EXPECT_TRUE(l.eval("QV_SERVERS[1][19]").identical(1));
  l.eval("QV_SMSOFF()");
  EXPECT_TRUE(l.eval("QV_CIRCUITS[1][5]").identical("OFF"));
  l.eval("QV_SMRES('M2')");
  EXPECT_TRUE(l.eval("QV_CIRCUITS[1][4]").identical("M2"));
  EXPECT_TRUE(l.eval("QV_GBSS()").is_nil());
  // Finds "Main Branch": case and the inner blank are ignored in the comparison.
  l.eval("QV_WBRANCH('MAINBRANCH')");
  EXPECT_TRUE(l.eval("QV_GBSS()").identical("OFF"));
  l.eval("QV_SSON()");
  l.eval("QV_SPARALLEL(7)");
  EXPECT_TRUE(l.eval("QV_GBSS()").identical("ON"));
  EXPECT_TRUE(l.eval("QV_GPARALLEL()").identical(7));
  l.eval("QV_EWBRANCH()");
  l.eval("QV_EWCIRCUIT()");
  // With the selection ended the getter returns nil, while selecting a branch raises an error.
  EXPECT_TRUE(l.eval("QV_GPARALLEL()").is_nil());
  EXPECT_THROW(l.eval("QV_WBRANCH('MainBranch')"), test::RaisedError);  // no work circuit
}

TEST(WorkCircuit, SettersNeedARecordToSet) {
  Loop l;
  l.eval("QV_NEWSERVER('Srv', 'Slave', '')");
  l.eval("QV_FLAG3 := 2");
  for (const char* setter : {"QV_MRESIS('M')", "QV_MSWITCH('ON')", "QV_BPATO(1)", "QV_BSWITCH('ON')"})
    EXPECT_THROW(l.eval(setter), test::RaisedError) << setter;
  // Outside the circuit section the same calls are accepted even though no record exists.
  l.eval("QV_FLAG3 := 1");
  for (const char* setter : {"QV_MRESIS('M')", "QV_MSWITCH('ON')", "QV_BPATO(1)", "QV_BSWITCH('ON')"})
    EXPECT_NO_THROW(l.eval(setter)) << setter;
}

// QV_RESC counts declared branch rows, not registered calls: the fixture registers five (M, S,
// Idle, R1, R2), but only R1 and R2 count.
TEST(Counts, EachCountReadsItsServerField) {
  Loop l;
  l.server("Srv");
  l.branch("B", {"R1", "R2"});
  const std::pair<const char*, int> cases[] = {{"QV_CC()", 1}, {"QV_BC()", 1}, {"QV_RESC()", 2}, {"QV_AC()", 0},
                                               {"QV_CONC()", 0}};
  for (const auto& [call, n] : cases) EXPECT_TRUE(l.eval(call).identical(n)) << call;
}

}  // namespace
}  // namespace qv
