/*
 * Checks how a server's type steers its system work and how system handlers are stored, run and
 * removed. QV_SYSWORK places a server in a network or registers its handlers in the 23 system
 * lists, and its result says whether the server goes on to its loop. QV_SYSRUN then calls the
 * handlers of one list, each under its own server. The Servers fixture evaluates program text and
 * logs handler calls together with the active server.
 */
#include <gtest/gtest.h>

#include "qv/records.hpp"
#include "qv/server_types.hpp"
#include "test_runtime.hpp"

namespace qv {
namespace {

using test::TestRuntime;

struct Servers {
  TestRuntime t;
  std::vector<std::string> log;
  Servers() {
    // The first argument is the text to log; a true second one clears the handler flag through
    // QV_SFOFF. The closure holds this, so the fixture must not be moved or copied.
    t.rt.functions().set("LOGGED", [this](Runtime& rt, Args args) -> Value {
      log.push_back(arg(args, 1).text() + "@" + std::to_string(rt.active_server()));
      if (arg(args, 2).logical()) rt.evaluate("QV_SFOFF()");
      return {};
    });
  }
  Value eval(const std::string& text) { return t.rt.evaluate(text); }
  void server(const std::string& name, const std::string& type, const std::string& eigen = "") {
    eval("QV_NEWSERVER('" + name + "', '" + type + "', '" + eigen + "')");
  }
  std::size_t list_size(std::size_t n) { return t.rt.table(Global::SystemLists)[n].array()->size(); }
};

// Outer blanks and case are ignored, but the rest must match exactly: " Slave " gives 3, while
// "Slaves" and "SUPERDATA", which lacks the inner blank, give 0.
TEST(ServerTypes, TypeNumbers) {
  const std::pair<const char*, int> cases[] = {
      {"PROCEDURE", 1}, {"Class", 2},       {" Slave ", 3},     {"master", 4},      {"NETWORK", 5},
      {"CONNECTION", 6}, {"DATA", 7},       {"code", 8},        {"VETO", 9},        {"SUPER DATA", 10},
      {"Super Code", 11}, {"SUPER VETO", 12}, {"VELMORA", 13},  {"Slaves", 0},      {"SUPERDATA", 0},
      {"", 0},
  };
  for (const auto& [name, number] : cases) {
    Servers s;
    s.server("S", name);
    EXPECT_TRUE(qv_sertype(s.t.rt).identical(number)) << '"' << name << '"';
  }
}

// The name is returned trimmed and in upper case, the eigenvalue as it was given.
TEST(ServerTypes, NameAndEigenvalue) {
  Servers s;
  s.server("  my Server ", "Slave", "E1");
  EXPECT_TRUE(s.eval("QV_SERNAME()").identical("MY SERVER"));
  EXPECT_TRUE(s.eval("QV_SEREIGEN()").identical("E1"));
}

// System work still succeeds here; a slave joins a network that exists but doesn't create one.
TEST(Networks, SlaveWithoutNetworkJoinsNothing) {
  Servers s;
  s.server("Lonely", "Slave");
  EXPECT_TRUE(s.eval("QV_SYSWORK()").identical(true));
  EXPECT_TRUE(s.t.rt.table(Global::Networks).empty());
  EXPECT_TRUE(s.eval("QV_GETNETNAME()").identical(""));
  EXPECT_TRUE(s.eval("QV_GETNETTYPE()").is_nil());
}

// The order matters: the network server's system work creates the network row, and the master then
// joins it. Members are kept in joining order as name, type number and eigenvalue, so the master
// is {"BOSS", 4, "B1"}.
TEST(Networks, NetworkServerThenMaster) {
  Servers s;
  s.server("Net", "NETWORK", "N1");
  EXPECT_TRUE(s.eval("QV_SYSWORK()").identical(true));
  s.server("Boss", "MASTER", "B1");
  EXPECT_TRUE(s.eval("QV_SYSWORK()").identical(true));
  EXPECT_TRUE(s.eval("LEN(QV_NETS)").identical(1));
  EXPECT_TRUE(s.eval("QV_NETS[1][1]").identical("NET"));
  EXPECT_TRUE(s.eval("QV_NETS[1][2]").identical(0));
  const ArrayRef& members = s.t.rt.table(Global::Networks)[1].array()->at(net_record::kMembers).array();
  // Asserted before the loop reads members 1 and 2.
  ASSERT_EQ(members->size(), 2u);
  const std::tuple<const char*, int, const char*> expected[] = {{"NET", 5, "N1"}, {"BOSS", 4, "B1"}};
  for (std::size_t i = 0; i < 2; ++i) {
    const auto& [name, type, eigen] = expected[i];
    EXPECT_TRUE(members->at(i + 1).array()->at(1).identical(name));
    EXPECT_TRUE(members->at(i + 1).array()->at(2).identical(type));
    EXPECT_TRUE(members->at(i + 1).array()->at(3).identical(eigen));
  }
  for (int as : {1, 2}) {
    s.t.rt.set_active_server(as);
    EXPECT_TRUE(s.eval("QV_GETNETNAME()").identical("NET")) << as;
  }
}

// DATA fills lists 1 to 14, the code type 15 to 20 and the veto type 21 to 23; VELMORA fills all
// 23. System work returns false for these types, which is what makes the fire loop stop early for
// a data server.
TEST(SystemLists, DataCodeVetoAndVelmoraRegisterTheirHandlers) {
  const std::tuple<const char*, std::size_t, std::size_t> cases[] = {
      {"DATA", 1, 14}, {"SUPER CODE", 15, 20}, {"VETO", 21, 23}, {"VELMORA", 1, 23}};
  for (const auto& [type, first, last] : cases) {
    Servers s;
    s.server("Srv", type);
    EXPECT_TRUE(s.eval("QV_SYSWORK()").identical(false)) << type;
    for (std::size_t n = 1; n <= 23; ++n)
      EXPECT_EQ(s.list_size(n), (n >= first && n <= last) ? 1u : 0u) << type << " list " << n;
  }
  Servers s;
  s.server("Srv", "DATA");
  s.eval("QV_SYSWORK()");
  // The second run isn't recognised as a repeat, so each list of the type gets a second entry.
  s.eval("QV_SYSWORK()");
  EXPECT_EQ(s.list_size(7), 2u);
  EXPECT_TRUE(s.eval("QV_SSSYS[7][1]").array()->at(1).identical(
      "Circuits\\networks_data_events\\SubShells_Events\\electron_add"));
  EXPECT_TRUE(s.eval("QV_SSSYS[7][1][2]").identical(7));
  EXPECT_TRUE(s.eval("QV_SSSYS[7][1][3]").identical(""));
  EXPECT_TRUE(s.eval("QV_SSSYS[7][1][4]").identical(1));
}

// Servers are numbered in creation order: Net 1, D1 2, D2 3, Caller 4. D1 and D2 register the same
// address, and each handler is looked up under its own server, which gives D1@2 and D2@3 before
// server 4 is active again.
TEST(SystemLists, SysrunCallsTheHandlersOfTheCallersNetwork) {
  Servers s;
  s.server("Net", "NETWORK");
  s.eval("QV_SYSWORK()");
  for (const char* name : {"D1", "D2"}) {
    s.server(name, "DATA");
    s.eval("QV_SYSWORK()");
    s.eval(std::string("QV_NEWR('LOGGED(\"") + name + "\")', "
           "'Circuits\\networks_data_events\\SubShells_Events\\electron_add')");
  }
  s.server("Caller", "Slave");
  s.eval("QV_SYSWORK()");  // joins the network
  EXPECT_TRUE(s.eval("QV_SYSRUN(7)").identical(true));
  // While the system is off, QV_SYSRUN still returns true but calls nothing.
  EXPECT_TRUE(s.log.empty());  // switched off
  s.eval("QV_SYSON()");
  EXPECT_TRUE(s.eval("QV_SYSSTATUS()").identical(true));
  EXPECT_TRUE(s.eval("QV_SYSRUN(7)").identical(true));
  EXPECT_EQ(s.log, (std::vector<std::string>{"D1@2", "D2@3"}));
  EXPECT_EQ(s.t.rt.active_server(), 4);
}

// Only the last handler counts. If the first clears the flag and the second doesn't, the result is
// true, so the flag must be set again between handlers. Slot 33 is true after either run.
TEST(SystemLists, SysrunReturnsTheFlagOfTheLastHandler) {
  const std::pair<std::array<bool, 2>, bool> cases[] = {{{true, false}, true}, {{false, true}, false}};
  for (const auto& [clears, result] : cases) {
    Servers s;
    s.server("Srv", "Slave");
    s.eval(std::string("QV_NEWR('LOGGED(\"a\", ") + (clears[0] ? ".T." : ".F.") + ")', 'H1')");
    s.eval(std::string("QV_NEWR('LOGGED(\"b\", ") + (clears[1] ? ".T." : ".F.") + ")', 'H2')");
    s.eval("QV_SYSADD(3, 'H1', 3, '')");
    s.eval("QV_SYSADD(3, 'H2', 3, '')");
    s.eval("QV_SYSON()");
    EXPECT_TRUE(s.eval("QV_SYSRUN(3)").identical(result));
    EXPECT_TRUE(s.eval("QV_SYSMEM[33]").identical(true));
  }
}

TEST(SystemLists, SysdelRemovesEveryMatchingEntry) {
  Servers s;
  s.server("Srv", "Slave");
  const char* adds[] = {"QV_SYSADD(2, 'AddrX', 7, 'NetA')", "QV_SYSADD(2, 'AddrX', 7, 'NetA')",
                        "QV_SYSADD(2, 'AddrY', 8, 'NetA')", "QV_SYSADD(2, 'addrX', 7, 'NetB')",
                        "QV_SYSADD(2, 'AddrX', 7, 'NetA')"};
  for (const char* a : adds) s.eval(a);
  // Removes the three entries with AddrX, 7 and NetA. AddrY stays because its number is 8, and
  // addrX because its first letter differs in case.
  s.eval("QV_SYSDEL(2, 'Addr', 7, 'Net')");  // prefix tests, case-sensitive
  EXPECT_EQ(s.list_size(2), 2u);
  EXPECT_TRUE(s.eval("QV_SSSYS[2][1][1]").identical("AddrY"));
  EXPECT_TRUE(s.eval("QV_SSSYS[2][2][1]").identical("addrX"));
  s.eval("QV_SYSDEL(2, '', 7, '')");
  EXPECT_EQ(s.list_size(2), 1u);
  // The lists are numbered 1 to 23, so 24 raises an error.
  EXPECT_THROW(s.eval("QV_SYSADD(24, 'A', 1, '')"), test::RaisedError);
}

// Slot 35 holds the name of a function to call. System work runs it and empties the slot, which is
// why the second QV_SYSWORK leaves the count at 1. The function switches to server 1, and server 2
// must be active again afterwards.
TEST(SystemWork, PendingSetupFunctionRunsOnce) {
  Servers s;
  int calls = 0;
  s.t.rt.functions().set("SETUP_PROC", [&](Runtime& rt, Args) -> Value {
    ++calls;
    rt.set_active_server(1);  // the caller's server comes back afterwards
    return {};
  });
  s.server("Other", "Slave");
  s.server("Net", "NETWORK");
  s.eval("QV_SYSMEM[35] := 'SETUP_PROC'");
  s.eval("QV_SYSWORK()");
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(s.eval("QV_SYSMEM[35]").identical(""));
  EXPECT_EQ(s.t.rt.active_server(), 2);
  s.eval("QV_SYSWORK()");
  EXPECT_EQ(calls, 1);
  // Slot 36 is also taken as a function name, and a name that isn't registered raises an error.
  s.eval("QV_SYSMEM[36] := 'NO_SUCH_PROC'");
  EXPECT_THROW(s.eval("QV_SYSWORK()"), test::RaisedError);
}

// QV_SMSR only writes field 32 of the server record; the address is looked up later, so Start
// needs no registered call here.
TEST(SystemWork, StartResistanceIsStored) {
  Servers s;
  s.server("Srv", "Slave");
  s.eval("QV_SMSR('Start')");
  EXPECT_TRUE(s.eval("QV_SERVERS[1][32]").identical("Start"));
}

}  // namespace
}  // namespace qv
