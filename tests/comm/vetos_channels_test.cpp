/*
 * Drives the declaration of vetos and channels through script statements and checks the rows they
 * leave in the runtime's tables, the console trace and the loading of a channel's variables. A
 * server comes first, then QV_FLAG3 := 3 opens the section in which vetos and channels are
 * declared; the setters that follow fill in the newest record. The tables are shared by all
 * servers of a runtime, so rows carry a server number and ids restart for each server. Each test,
 * or each case of a loop that needs it, builds its own runtime.
 */
#include <gtest/gtest.h>

#include "qv/records.hpp"
#include "qv/vetos_channels.hpp"
#include "test_runtime.hpp"

namespace qv {
namespace {

using test::TestRuntime;

struct Comm {
  TestRuntime t;
  Value eval(const std::string& text) { return t.rt.evaluate(text); }
  // Runs the statements in order and drops their results; use eval where the answer matters.
  void run(std::initializer_list<const char*> lines) {
    for (const char* line : lines) eval(line);
  }
};

TEST(Vetos, IdsArePerServer) {
  Comm c;
  for (const char* name : {"A", "B"}) {
    c.eval(std::string("QV_NEWSERVER('") + name + "', 'Slave', '')");
    c.run({"QV_FLAG3 := 3", "QV_NEWVETO('V')", "QV_FLAG3 := 1"});
    // Counts the active server's vetos only: it is 1 again for B, although the table then holds
    // two rows.
    EXPECT_TRUE(c.eval("QV_VETOSC()").identical(1)) << name;
  }
  // Row 2 is B's veto: server number 2, but id 1.
  EXPECT_TRUE(c.eval("QV_VETOS[2][1]").identical(2));
  EXPECT_TRUE(c.eval("QV_VETOS[2][2]").identical(1));
}

TEST(Vetos, DeclarationFillsOneRowAndCreatesNoCircuit) {
  Comm c;
  c.run({"QV_NEWSERVER('A', 'Slave', '')", "QV_FLAG3 := 3", "QV_NEWVETO('Receive')", "QV_VTYPE('Input')",
         "QV_NEWCIRCUIT('C')", "QV_NEWBRANCH('B')", "QV_NRESIS('R')", "QV_FLAG3 := 1"});
  // Stops the test before row 1 is read from an empty table.
  ASSERT_EQ(c.t.rt.table(Global::Vetos).size(), 1u);
  const Array& v = *c.t.rt.table(Global::Vetos)[1].array();
  // Server number, id, name, type, then the circuit, branch and resistance that form the address.
  // Table rows count from 1 and this array from 0, hence f - 1.
  const Value expected[] = {1, 1, "Receive", "Input", "C", "B", "R"};
  for (std::size_t f = 1; f <= 7; ++f) EXPECT_TRUE(v[f].identical(expected[f - 1])) << f;
  EXPECT_EQ(veto_address(v), "Circuits\\C\\B\\R");
  // In the veto section the circuit, branch and resistance calls only store names in the veto's
  // row, so their own tables stay empty.
  EXPECT_TRUE(c.t.rt.table(Global::Circuits).empty());
  EXPECT_TRUE(c.t.rt.table(Global::Branches).empty());
  EXPECT_TRUE(c.t.rt.table(Global::BranchResistances).empty());
}

TEST(Vetos, VetoAddressNeedsAllThreeParts) {
  // The branch, field 6, is nil here; the next row ends before field 5. Both give an empty address
  // instead of a partial one or an error.
  EXPECT_EQ(veto_address(*record({1, 1, "V", Value(), "C", Value(), "R"})), "");
  EXPECT_EQ(veto_address(*record({1, 1, "V"})), "");
}

TEST(Vetos, DeclaringOutsideTheVetoSectionIsIgnored) {
  // 3 is left out because it is the veto section. Elsewhere even the setters do nothing, though
  // there is no record for them to fill.
  for (int flag3 : {0, 1, 2, 4}) {
    Comm c;
    c.eval("QV_NEWSERVER('A', 'Slave', '')");
    c.eval("QV_FLAG3 := " + std::to_string(flag3));
    c.run({"QV_NEWVETO('V')", "QV_NEWCHANNEL('Ch')", "QV_VTYPE('x')", "QV_CHTYPE('y')"});
    EXPECT_TRUE(c.t.rt.table(Global::Vetos).empty()) << flag3;
    EXPECT_TRUE(c.t.rt.table(Global::Channels).empty()) << flag3;
    EXPECT_TRUE(c.eval("QV_VETOSC()").identical(0));
  }
}

TEST(Vetos, SettersWithoutADeclaredRecordAreRuntimeErrors) {
  for (const char* setter : {"QV_VTYPE('x')", "QV_CHTYPE('y')", "QV_MRESIS('R')"}) {
    Comm c;
    c.run({"QV_NEWSERVER('A', 'Slave', '')", "QV_FLAG3 := 3"});
    // Inside the section a setter needs a record to write to, so here the same calls raise an
    // error instead of being ignored.
    EXPECT_THROW(c.eval(setter), test::RaisedError) << setter;
  }
}

TEST(Vetos, ServerSettingsAndTraceScreens) {
  Comm c;
  c.run({"QV_NEWSERVER('A', 'Slave', '')", "QV_SICH('In')", "QV_RECVETO('Rv')", "QV_SENVETO('Sv')",
         "QV_SERVERS[1][26] := 'Last'"});
  EXPECT_TRUE(c.eval("QV_SERVERS[1][21]").identical("In"));
  EXPECT_TRUE(c.eval("QV_SERVERS[1][23]").identical("Rv"));
  EXPECT_TRUE(c.eval("QV_SERVERS[1][24]").identical("Sv"));
  // Reads field 26, which the script set directly above.
  EXPECT_TRUE(c.eval("QV_RVNAME()").identical("Last"));
  c.run({"QV_VISIBLE := .T.", "QV_FLAG3 := 3", "QV_NEWVETO('V')", "QV_NEWCHANNEL('Ch')"});
  EXPECT_NE(c.t.console.output.find(" Creating New VETO...\n\n\n VETO NAME       : V\n VETO ID         :          1"),
            std::string::npos)
      << c.t.console.output;
  // The channel's id is 1 as well: channels are numbered apart from vetos.
  EXPECT_NE(c.t.console.output.find(
                " Creating New CHANNEL...\n\n\n CHANNEL NAME       : Ch\n CHANNEL ID         :          1"),
            std::string::npos);
}

// A server whose data section declares A/S/SS with variable X, and a channel "Input" on it.
void declare_server_with_channel(Comm& c, const std::string& server, const std::string& value) {
  c.eval("QV_NEWSERVER('" + server + "', 'Slave', '')");
  // With these flags the three names declare the data section's own atom, shell and subshell, to
  // which the variable X is then added.
  c.run({"QV_FLAG := 1", "QV_FLAG2 := 1", "QV_FLAG3 := 1", "QV_NEWATOM('A')", "QV_NEWSHELL('S')",
         "QV_NEWSUBSHELL('SS')"});
  c.eval("QV_NEWVAR('X', 1, '" + value + "')");
  // In section 3 the same three calls fill the channel's row instead, pointing it at the subshell
  // declared above.
  c.run({"QV_FLAG := 4", "QV_FLAG3 := 3", "QV_NEWCHANNEL('Input')", "QV_CHTYPE('Input')", "QV_NEWATOM('A')",
         "QV_NEWSHELL('S')", "QV_NEWSUBSHELL('SS')", "QV_FLAG3 := 1"});
}

TEST(Channels, OpenLoadsTheChannelsSubshell) {
  Comm c;
  declare_server_with_channel(c, "Other", "theirs");
  // Both servers use identical names, so only the active server, the one declared last, decides
  // which X is loaded.
  declare_server_with_channel(c, "Mine", "mine");
  const Array& ch = *c.t.rt.table(Global::Channels)[2].array();
  EXPECT_TRUE(ch[channel::kAtom].identical("A"));
  EXPECT_TRUE(ch[channel::kShell].identical("S"));
  EXPECT_TRUE(ch[channel::kSubshell].identical("SS"));

  EXPECT_TRUE(c.eval("QV_OPCH('nothing')").identical(false));
  // A failed open must load nothing.
  EXPECT_FALSE(c.t.rt.variables().exists("X"));
  EXPECT_TRUE(c.eval("QV_OPCH('')").identical(true));  // the active server's first channel
  EXPECT_TRUE(c.eval("X").identical("mine"));
  EXPECT_TRUE(c.eval("QV_OPCH('inp')").identical(true));  // any leading part, any case

  c.eval("X := 'changed'");
  c.eval("QV_CLOSECH()");
  // Closing has already stored 'changed', so this later value is overwritten when the channel is
  // opened again.
  c.eval("X := 'lost'");
  c.eval("QV_OPCH('Input')");
  EXPECT_TRUE(c.eval("X").identical("changed"));

  EXPECT_TRUE(c.eval("QV_AEC()").integer() > 0);
  c.eval("QV_CLEARCH()");
  EXPECT_TRUE(c.eval("QV_AEC()").identical(0));
}

}  // namespace
}  // namespace qv
