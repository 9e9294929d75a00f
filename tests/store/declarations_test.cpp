// Declaring the atom tree: ids per server, declaration modes, the "NULL" value, trace screens.
#include "qv/function_registry.hpp"
#include "store_fixture.hpp"

namespace qv::test {
namespace {

using DeclarationTest = StoreTest;

// The tables are shared by all servers, but the ids restart with each one. The same tree is
// therefore declared twice and the second set of rows examined.
TEST_F(DeclarationTest, IdsAreCountedPerServer) {
  for (const char* name : {"S1", "S2"}) {
    new_server(name);
    data_section();
    call("QV_NEWATOM", {"A"});
    call("QV_NEWSHELL", {"SH"});
    call("QV_NEWSUBSHELL", {"SS"});
    call("QV_NEWVAR", {"X", 1});
  }
  // Every record of the second server carries its own position and restarts the ids at 1.
  EXPECT_EQ(numbers(row(Global::Atoms, 2)), (std::vector<std::int64_t>{2, 1, 0}));
  // The cells are server, atom id, shell id and name. numbers() gives 0 for a text cell, which
  // explains the last value here and in the neighbouring rows.
  EXPECT_EQ(numbers(row(Global::Shells, 2)), (std::vector<std::int64_t>{2, 1, 1, 0}));
  EXPECT_EQ(numbers(row(Global::Subshells, 2)), (std::vector<std::int64_t>{2, 1, 1, 1, 0}));
  // Position 2 in the shared table, yet id 1, because it is the first electron of server 2.
  // Positions and ids must not be exchanged for one another.
  const Array& e = electron_at(2);
  EXPECT_EQ(e[electron::kServer].integer(), 2);
  EXPECT_EQ(e[electron::kId].integer(), 1);
  EXPECT_EQ(rt.server_record(2)->at(server::kElectronCount).integer(), 1);
}

// A shell declared without an atom is still stored. It takes 0 as its atom id, while its own id
// starts at 1 as usual.
TEST_F(DeclarationTest, ShellBeforeAnyAtomGetsAtomIdZero) {
  new_server();
  data_section();
  call("QV_NEWSHELL", {"SH"});
  EXPECT_EQ(row(Global::Shells, 1)[shell::kAtomId].integer(), 0);
  EXPECT_EQ(row(Global::Shells, 1)[shell::kId].integer(), 1);
}

// Leaving the value out stores the text "NULL", whereas passing nil stores nil. The kind is stored
// as given, even 5.
TEST_F(DeclarationTest, ElectronValueDependsOnTheArgumentCount) {
  struct Case {
    std::vector<Value> args;
    Value stored;
  };
  const Case cases[] = {
      {{"A", 1}, Value("NULL")},
      {{"B", 1, Value()}, Value()},
      {{"C", 1, 42}, Value(42)},
      {{"D", 5, "x"}, Value("x")},
  };
  new_server();
  data_section();
  std::size_t pos = 0;
  for (const Case& c : cases) {
    call("QV_NEWVAR", c.args);
    const Array& e = electron_at(++pos);
    // identical() keeps the text "NULL" and a real nil apart, which is the difference between the
    // first two cases.
    EXPECT_TRUE(e[electron::kValue].identical(c.stored)) << c.args[0].text();
    EXPECT_TRUE(e[electron::kKind].identical(c.args[1])) << c.args[0].text();
  }
}

// What each declaration creates in each declaration mode.
TEST_F(DeclarationTest, DeclarationModes) {
  // The data and vessels members go into Flag and Flag2. The remaining six are the expected sizes
  // of the tables after a single declaration.
  struct Case {
    const char* operation;
    int data, vessels;
    std::size_t atoms, shells, subshells, vars, vessel_atoms, items;
  };
  // An atom in the data section goes into the tree, but with the reaction section open as well it
  // becomes a reaction item instead: atoms 0, items 1. A shell under the same flags does both:
  // shells 1, items 1. Vessel contents accept atoms and turn shells, subshells and electrons away,
  // though a subshell still becomes an item if the reaction section is open.
  const Case cases[] = {
      {"QV_NEWATOM", mode::kDataSection, mode::kVesselsNormal, 1, 0, 0, 0, 0, 0},
      {"QV_NEWATOM", mode::kVesselContents, mode::kVesselsNormal, 0, 0, 0, 0, 1, 0},
      {"QV_NEWATOM", mode::kDataSection, mode::kReactionSection, 0, 0, 0, 0, 0, 1},
      {"QV_NEWATOM", mode::kDataClosed, mode::kVesselsNormal, 0, 0, 0, 0, 0, 0},
      {"QV_NEWATOM", mode::kDataClosed, mode::kReactionSection, 0, 0, 0, 0, 0, 0},
      {"QV_NEWSHELL", mode::kDataSection, mode::kVesselsNormal, 0, 1, 0, 0, 0, 0},
      {"QV_NEWSHELL", mode::kDataSection, mode::kReactionSection, 0, 1, 0, 0, 0, 1},
      {"QV_NEWSHELL", mode::kVesselContents, mode::kVesselsNormal, 0, 0, 0, 0, 0, 0},
      {"QV_NEWSUBSHELL", mode::kDataSection, mode::kVesselsNormal, 0, 0, 1, 0, 0, 0},
      {"QV_NEWSUBSHELL", mode::kVesselContents, mode::kReactionSection, 0, 0, 0, 0, 0, 1},
      {"QV_NEWSUBSHELL", mode::kDataClosed, mode::kVesselsNormal, 0, 0, 0, 0, 0, 0},
      {"QV_NEWVAR", mode::kDataSection, mode::kVesselsNormal, 0, 0, 0, 1, 0, 0},
      {"QV_NEWVAR", mode::kDataSection, mode::kReactionSection, 0, 0, 0, 1, 0, 0},
      {"QV_NEWVAR", mode::kVesselContents, mode::kVesselsNormal, 0, 0, 0, 0, 0, 0},
      {"QV_NEWVAR", mode::kDataClosed, mode::kVesselsNormal, 0, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    // A fresh runtime for each case lets the sizes start at 0 and keeps flags and rows of the
    // previous case out.
    TestRuntime fresh;
    Runtime& r = fresh.rt;
    r.call("QV_NEWSERVER", std::vector<Value>{"S", "Slave", ""});
    r.set_global(Global::Flag, c.data);
    r.set_global(Global::Flag2, c.vessels);
    r.set_global(Global::Flag3, mode::kNoSection);
    // One argument list serves all four operations. The 1 is the kind that QV_NEWVAR needs; the
    // other tests declare atoms, shells and subshells with the name alone.
    r.call(c.operation, std::vector<Value>{"N", 1});
    // The same operation appears under several flag pairs, so a failure message needs both flags
    // to identify the case.
    const std::string what = std::string(c.operation) + " " + std::to_string(c.data) + "/" + std::to_string(c.vessels);
    EXPECT_EQ(r.table(Global::Atoms).size(), c.atoms) << what;
    EXPECT_EQ(r.table(Global::Shells).size(), c.shells) << what;
    EXPECT_EQ(r.table(Global::Subshells).size(), c.subshells) << what;
    EXPECT_EQ(r.table(Global::Vars).size(), c.vars) << what;
    EXPECT_EQ(r.table(Global::VesselAtoms).size(), c.vessel_atoms) << what;
    EXPECT_EQ(r.table(Global::ReactionItems).size(), c.items) << what;
  }
}

// The atom must go to V2, declared last, and not to V1. It is stored apart from the tree, so the
// server's atom count stays at 0 and no atom id is used up.
TEST_F(DeclarationTest, AtomPlacedInTheNewestVessel) {
  new_server();
  data_section();
  call("QV_NEWVESSEL", {"V1"});
  call("QV_NEWVESSEL", {"V2"});
  // Switched after the vessels are declared, since from here on an atom counts as vessel contents.
  set_flags(mode::kVesselContents, mode::kVesselsNormal, mode::kNoSection);
  call("QV_NEWATOM", {"A"});
  EXPECT_EQ(numbers(row(Global::VesselAtoms, 1))[1], 2);
  EXPECT_EQ(rt.active_server_record()[server::kAtomCount].integer(), 0);
}

// In this section the three declarations create nothing in the tree. They fill the atom, shell and
// subshell cells of the channel added last.
TEST_F(DeclarationTest, ChannelSectionNamesTheNewestChannelsSubshell) {
  new_server();
  table(Global::Channels).push(record({1, 1, "OLD", "", Value(), Value(), Value()}));
  table(Global::Channels).push(record({1, 2, "IN", "", Value(), Value(), Value()}));
  // The channels were pushed straight into the table, so the server's count has to be brought into
  // line by hand.
  rt.active_server_record().set(server::kChannelCount, 2);
  set_flags(mode::kDataClosed, mode::kReactionClosed, mode::kVetoSection);
  call("QV_NEWATOM", {"A"});
  call("QV_NEWSHELL", {"SH"});
  call("QV_NEWSUBSHELL", {"SS"});
  // texts() gives an empty string for numbers and nil, so the first two entries stand for the
  // server and the channel id. The names land in cells 5, 6 and 7.
  EXPECT_EQ(texts(row(Global::Channels, 2)), (std::vector<std::string>{"", "", "IN", "", "A", "SH", "SS"}));
  EXPECT_TRUE(row(Global::Channels, 1)[channel::kAtom].is_nil());
  EXPECT_TRUE(table(Global::Atoms).empty());
}

// With no channel to take the name, the declaration raises an error and is not silently ignored.
TEST_F(DeclarationTest, ChannelSectionWithoutAChannelIsARunTimeError) {
  new_server();
  set_flags(mode::kDataClosed, mode::kReactionClosed, mode::kVetoSection);
  EXPECT_THROW(call("QV_NEWATOM", {"A"}), RaisedError);
}

TEST_F(DeclarationTest, ConnectionSectionNamesThePlaceOfTheNewestConnection) {
  new_server();
  // The data section stays open together with the connection section, unlike in the channel test.
  // One declaration can therefore act twice: it names the connection's place and also enters the
  // tree.
  set_flags(mode::kDataSection, mode::kVesselsNormal, mode::kConnectionSection);
  call("QV_NEWCONNECTION", {"C"});
  call("QV_NEWATOM", {"A"});
  call("QV_NEWSHELL", {"SH"});
  call("QV_NEWSUBSHELL", {"SS"});
  const Array& c = *table(Global::Connections)[1].array();
  // Settings 5, 6 and 7 of the connection: its atom, shell and subshell.
  EXPECT_EQ(c[connection::kFirstSetting + 5].text(), "A");
  EXPECT_EQ(c[connection::kFirstSetting + 6].text(), "SH");
  EXPECT_EQ(c[connection::kFirstSetting + 7].text(), "SS");
  EXPECT_EQ(table(Global::Atoms).size(), 1u);  // the data flags still apply
}

// Levels 1, 2 and 3 set the atom, shell and subshell name, with spaces and case kept as given.
// Level 4 changes none of the three.
TEST_F(DeclarationTest, SelectionStoresNamesUnchanged) {
  EXPECT_TRUE(call("QV_GAAN").identical(Value(0)));  // before any selection: the number 0
  call("QV_SELECT", {1, " Atom "});
  call("QV_SELECT", {2, "Sh"});
  call("QV_SELECT", {3, "Sub"});
  call("QV_SELECT", {4, "ignored"});
  EXPECT_EQ(call("QV_GAAN").text(), " Atom ");
  EXPECT_EQ(call("QV_GASN").text(), "Sh");
  EXPECT_EQ(call("QV_GASSN").text(), "Sub");
}

// The cases share one server and depend on their order. The shell screen shows atom id 1 because
// the atom came before it, and Y gets electron id 2 because X took 1.
TEST_F(DeclarationTest, TraceScreens) {
  struct Case {
    const char* operation;
    std::vector<Value> args;
    std::string screen;
  };
  const std::string start = "<colour BG+/RB><clear>\n";
  const Case cases[] = {
      {"QV_NEWATOM", {"A"},
       " Creating New ATOM...\n\n\n ATOM NAME                : A\n ATOM ID                  :          1"},
      {"QV_NEWSHELL", {"SH"},
       " Creating New SHELL...\n\n\n ATOM ID                :          1\n SHELL ID               :          1"
       "\n SHELL NAME             : SH"},
      {"QV_NEWSUBSHELL", {"SS"},
       " Creating New SUBSHELL...\n\n\n ATOM ID                :          1\n SHELL ID               :          1"
       "\n SUBSHELL ID            :          1\n SUBSHELL NAME          : SS"},
      {"QV_NEWVAR", {"X", 1},
       " Creating New ELECTRON(VARIABLE)...\n\n\n ATOM ID                :          1"
       "\n SHELL ID               :          1\n SUBSHELL ID            :          1"
       "\n ELECTRON ID            :          1\n ELECTRON TYPE          :          1\n ELECTRON NAME          : X"},
      {"QV_NEWVAR", {"Y", 5, "v"},  // no title line for kind 5, and the value is never shown
       "\n\n\n ATOM ID                :          1\n SHELL ID               :          1"
       "\n SUBSHELL ID            :          1\n ELECTRON ID            :          2"
       "\n ELECTRON TYPE          :          5\n ELECTRON NAME          : Y"},
      {"QV_NEWVESSEL", {"V"},
       " Creating New VESSEL...\n\n\n VESSEL NAME                : V\n VESSEL ID                  :          1"},
      {"QV_NEWREACTION", {"R"},
       " Creating New REACTION...\n\n\n REACTION NAME             : R\n REACTION ID               :          1"},
      {"QV_NEWRITEM", {"I", 3},
       " Adding Item to REACTION...\n\n\n ITEM TYPE           :          3\n ITEM NAME           : I"
       "\n REACTION ID         :          1"},
  };
  new_server();
  data_section();
  // Switched on after the set-up, so the keys counted at the end belong to the cases alone.
  rt.set_global(Global::Visible, true);
  for (const Case& c : cases) {
    t.console.output.clear();
    call(c.operation, c.args);
    EXPECT_EQ(t.console.output, start + c.screen) << c.operation;
  }
  // One key is awaited per screen, eight in all, including the screen for kind 5 that has no
  // title.
  EXPECT_EQ(t.console.keys_waited, static_cast<int>(std::size(cases)));
}

// An atom declared as vessel contents has its own screen, which shows the vessel's id in place of
// an atom id.
TEST_F(DeclarationTest, VesselAtomScreen) {
  new_server();
  data_section();
  call("QV_NEWVESSEL", {"V"});
  set_flags(mode::kVesselContents, mode::kVesselsNormal, mode::kNoSection);
  // Set only now so that the screen for QV_NEWVESSEL does not end up in the output, which is
  // compared here without being cleared first.
  rt.set_global(Global::Visible, true);
  call("QV_NEWATOM", {"A"});
  EXPECT_EQ(t.console.output,
            "<colour BG+/RB><clear>\n Adding New ATOM TO VESSEL...\n\n\n ATOM NAME                  : A"
            "\n VESSEL ID                  :          1");
}

}  // namespace
}  // namespace qv::test
