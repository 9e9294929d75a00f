/*
 * Drives the declaration operations directly and checks the table rows they leave. Declarer wraps
 * one TestRuntime, and the order of its calls matters: a server has to exist first, the section
 * flag then decides whether a circuit, branch or resistance is stored, names a veto target or is
 * ignored, and new rows go to the server created last. The step map operations at the end work on
 * their own tables and need no server.
 */
#include <gtest/gtest.h>

#include "qv/servers.hpp"
#include "qv/records.hpp"
#include "test_runtime.hpp"

namespace qv {
namespace {

using test::TestRuntime;

// Each Declarer owns its runtime, so flags and rows from one test or loop pass can't reach the
// next.
struct Declarer {
  TestRuntime t;
  void server(const char* name) { qv_newserver(t.rt, std::vector<Value>{name, "Slave", ""}); }
  void section(int flag3) { t.rt.set_global(Global::Flag3, flag3); }
  void circuit(const char* n) { qv_newcircuit(t.rt, std::vector<Value>{n}); }
  void branch(const char* n) { qv_newbranch(t.rt, std::vector<Value>{n}); }
  void resistance(const char* n) { qv_nresis(t.rt, std::vector<Value>{n}); }
  Array& rows(Global g) { return t.rt.table(g); }
};

// Ids restart at 1 for each server, and the first field holds the server. B2 is the second row of
// its table but becomes {2, 1, 1, "B2", 0, "OFF"}: server 2, circuit 1, branch 1.
TEST(Declarations, CircuitSectionCreatesRecordsWithPerServerIds) {
  Declarer d;
  d.server("A");
  d.section(mode::kCircuitSection);
  d.circuit("Main");
  d.branch("B1");
  d.resistance("R1");
  d.server("B");
  d.circuit("Other");
  d.branch("B2");
  d.resistance("R2");

  const ArrayRef expected_circuits[] = {record({1, 1, "Main", "", "OFF"}), record({2, 1, "Other", "", "OFF"})};
  const ArrayRef expected_branches[] = {record({1, 1, 1, "B1", 0, "OFF"}), record({2, 1, 1, "B2", 0, "OFF"})};
  const ArrayRef expected_res[] = {record({1, 1, 1, 1, "R1"}), record({2, 1, 1, 1, "R2"})};
  const std::pair<Global, std::span<const ArrayRef>> tables[] = {
      {Global::Circuits, expected_circuits}, {Global::Branches, expected_branches},
      {Global::BranchResistances, expected_res}};
  for (const auto& [g, expected] : tables) {
    Array& rows = d.rows(g);
    // Asserted before any row is read, so a short table ends the test instead of being indexed
    // past its end.
    ASSERT_EQ(rows.size(), expected.size()) << global_name(g);
    for (std::size_t r = 0; r < expected.size(); ++r) {
      // Runtime arrays count from 1 and the expected span from 0, hence r + 1.
      const Array& row = *rows[r + 1].array();
      ASSERT_EQ(row.size(), expected[r]->size());
      for (std::size_t f = 1; f <= row.size(); ++f)
        EXPECT_TRUE(row[f].identical(expected[r]->at(f))) << global_name(g) << " row " << r + 1 << " field " << f;
    }
  }
  // The second circuit was declared under server B, so A's counter stays at 1.
  EXPECT_TRUE(d.rows(Global::Servers)[1].array()->at(server::kCircuitCount).identical(1));
}

TEST(Declarations, OtherSectionsDeclareNothing) {
  for (int flag3 : {0, mode::kNoSection, mode::kConnectionSection}) {
    Declarer d;
    d.server("A");
    d.section(flag3);
    d.circuit("C");
    d.branch("B");
    d.resistance("R");
    EXPECT_TRUE(d.rows(Global::Circuits).empty()) << flag3;
    EXPECT_TRUE(d.rows(Global::Branches).empty()) << flag3;
    EXPECT_TRUE(d.rows(Global::BranchResistances).empty()) << flag3;
    // The counter in the server record must stay at 0 along with the empty tables.
    EXPECT_TRUE(d.t.rt.active_server_record()[server::kCircuitCount].identical(0));
  }
}

TEST(Declarations, BranchBeforeAnyCircuitBelongsToCircuitZero) {
  Declarer d;
  d.server("A");
  d.section(mode::kCircuitSection);
  d.branch("Orphan");
  EXPECT_TRUE(d.rows(Global::Branches)[1].array()->at(branch::kCircuitId).identical(0));
}

// In the veto section the same three calls fill name fields of the last veto row and add no
// circuit.
TEST(Declarations, VetoSectionNamesTheTargetsOfTheNewestVeto) {
  Declarer d;
  d.server("A");
  d.section(mode::kVetoSection);
  // A veto as its declaring operation leaves it: server, id, name, type, circuit, branch, resistance.
  d.rows(Global::Vetos).push(record({1, 1, "V", Value(), Value(), Value(), Value()}));
  d.t.rt.active_server_record().set(server::kVetoCount, 1);
  d.circuit("C");
  d.branch("B");
  d.resistance("R");
  const Array& v = *d.rows(Global::Vetos)[1].array();
  EXPECT_EQ(v[veto::kCircuit].text(), "C");
  EXPECT_EQ(v[veto::kBranch].text(), "B");
  EXPECT_EQ(v[veto::kResistance].text(), "R");
  EXPECT_TRUE(d.rows(Global::Circuits).empty());
}

TEST(Declarations, VetoSectionWithoutAVetoIsARuntimeError) {
  Declarer d;
  d.server("A");
  d.section(mode::kVetoSection);
  EXPECT_THROW(d.circuit("C"), test::RaisedError);
  EXPECT_THROW(d.resistance("R"), test::RaisedError);
}

TEST(Declarations, TraceScreensOfCircuitDeclarations) {
  Declarer d;
  d.server("A");
  d.section(mode::kCircuitSection);
  d.t.rt.set_global(Global::Visible, true);
  d.circuit("Main");
  d.branch("Br");
  d.resistance("Re");
  const std::string& out = d.t.console.output;
  EXPECT_NE(out.find(" Creating New CIRCUIT...\n\n\n CIRCUIT NAME       : Main\n CIRCUIT ID         :          1"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find(" Creating New BRANCH...\n\n\n BRANCH NAME       : Br\n BRANCH ID         :          1"),
            std::string::npos);
  EXPECT_NE(out.find(" Creating New RESISTANCE...\n\n\n RESISTANCE NAME       : Re\n RESISTANCE ID         :          1"),
            std::string::npos);
  // One key wait per declaration. The server was created before Visible was set, so it adds none.
  EXPECT_EQ(d.t.console.keys_waited, 3);
}

// Each operation counts its own table: the first two calls both return 1, and the second step
// returns 2.
TEST(Declarations, StepMapOperationsReturnTheNewRowCount) {
  TestRuntime t;
  EXPECT_TRUE(qv_esares(t.rt, std::vector<Value>{"Circuits\\Main\\Main\\Main", 53}).identical(1));
  EXPECT_TRUE(qv_esagoal(t.rt, std::vector<Value>{"Circuits\\Main\\Main\\Main", "Main"}).identical(1));
  EXPECT_TRUE(qv_esastep(t.rt, std::vector<Value>{"A", "The First Step", 0, 0}).identical(1));
  EXPECT_TRUE(qv_esastep(t.rt, std::vector<Value>{"A", "Second", 1, 4}).identical(2));
  EXPECT_EQ(t.rt.table(Global::StepSteps)[2].array()->at(step_map::kLastLine).integer(), 4);
}

}  // namespace
}  // namespace qv
