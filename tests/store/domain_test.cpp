// Creating electrons in the selection, the domain and its cursor, reading, writing and deleting.
#include "store_fixture.hpp"

namespace qv::test {
namespace {

// Prepares one atom, shell and subshell, each with id 1, and leaves the data section open so that
// tests can declare electrons at once.
class DomainTest : public StoreTest {
 protected:
  void SetUp() override {
    new_server();
    data_section();
    call("QV_NEWATOM", {"DATA"});
    call("QV_NEWSHELL", {"SH"});
    call("QV_NEWSUBSHELL", {"SS"});
  }
  // n plain electrons named E1, E2, ... with values 1, 2, ...
  void electrons(int n) {
    for (int i = 1; i <= n; ++i) call("QV_NEWVAR", {"E" + std::to_string(i), 1, i});
  }
  void set_domain(std::initializer_list<std::int64_t> list) {
    call("QV_SETDOMAIN", {Value(StoreTest::positions(list))});
  }
};

// The selected names match as prefixes without regard to case: "da" finds DATA, "S" finds SH, and
// an empty name accepts SS.
TEST_F(DomainTest, CneleFindsTheSelectionByPrefixAndMakesTheElectronCurrent) {
  select("da", "S", "");
  call("QV_CNELE", {"NEW", 2});
  const Array& e = electron_at(1);
  // Server, atom, shell, subshell and electron id are all 1, followed by the kind 2. The two zeros
  // are the name and the value, which are text.
  EXPECT_EQ(numbers(e), (std::vector<std::int64_t>{1, 1, 1, 1, 1, 2, 0, 0}));
  EXPECT_EQ(e[electron::kName].text(), "NEW");
  EXPECT_EQ(e[electron::kValue].text(), "NULL");
  EXPECT_EQ(numbers(*domain()), (std::vector<std::int64_t>{1}));
  EXPECT_EQ(cursor(), 1);
}

// The search goes down level by level and stops at the first miss. DATA, X, SS keeps the atom id
// but leaves both shell and subshell nil, although SS exists. The electron is created in any case.
TEST_F(DomainTest, SelectionThatFindsNothingGivesEmptyIds) {
  struct Case {
    Value atom_name, shell_name, subshell_name;
    int found_levels;
  };
  const Case cases[] = {
      {Value(0), Value(0), Value(0), 0},  // before any QV_SELECT: selects nothing
      {"X", "SH", "SS", 0},
      {"DATA", "X", "SS", 1},
      {"DATA", "SH", "X", 2},
      {" DATA", "SH", "SS", 0},  // the prefix rule here is not trimmed
      {"DATA", "SH", "SS", 3},
  };
  std::size_t pos = 0;
  for (const Case& c : cases) {
    select(c.atom_name, c.shell_name, c.subshell_name);
    call("QV_CNELE", {"N", 1});
    const Array& e = electron_at(++pos);
    // The atom, shell and subshell ids lie in consecutive cells, so level 0, 1 or 2 added to
    // kAtomId reaches them.
    for (int level = 0; level < 3; ++level)
      EXPECT_EQ(e[electron::kAtomId + static_cast<std::size_t>(level)].is_nil(), level >= c.found_levels)
          << "case " << pos << " level " << level;
  }
  // The counter advances for every created electron, found or not.
  EXPECT_EQ(rt.active_server_record()[server::kElectronCount].integer(), static_cast<std::int64_t>(pos));
}

// Moves stop at both ends: next from 3 of 3 stays at 3, previous from 1 stays at 1 and does not
// fall to 0. An empty domain keeps the cursor at 0.
TEST_F(DomainTest, CursorMoves) {
  struct Case {
    std::size_t entries;
    std::int64_t from;
    const char* move;
    std::int64_t to;
  };
  const Case cases[] = {
      {3, 0, "QV_GTNE", 1}, {3, 3, "QV_GTNE", 3}, {3, 1, "QV_GTNE", 2}, {0, 0, "QV_GTNE", 0},
      {3, 1, "QV_GTPE", 1}, {3, 0, "QV_GTPE", 0}, {3, 3, "QV_GTPE", 2}, {3, 2, "QV_GTFE", 1},
      {0, 0, "QV_GTFE", 0}, {3, 1, "QV_GTLE", 3}, {0, 0, "QV_GTLE", 0},
  };
  for (const Case& c : cases) {
    // The moves depend on the number of entries alone, so the same position can be repeated and
    // need not exist in the table.
    ArrayRef list = Array::make(std::vector<Value>(c.entries, Value(1)));
    call("QV_SETDOMAIN", {Value(list)});
    // Must follow QV_SETDOMAIN, which puts the cursor back to 0.
    rt.set_sysmem(slot::kDomainCursor, c.from);
    call(c.move);
    EXPECT_EQ(cursor(), c.to) << c.move << " from " << c.from << " of " << c.entries;
    EXPECT_EQ(call("QV_ENUM").integer(), c.to);
    EXPECT_EQ(call("QV_AEC").integer(), static_cast<std::int64_t>(c.entries));
  }
}

TEST_F(DomainTest, ReadsAndWritesTheCurrentElectron) {
  electrons(3);
  set_domain({2, 3});
  // A newly set domain has no current electron. The id then reads as 0, and the name and value as
  // empty text.
  EXPECT_EQ(call("QV_EID").integer(), 0);
  EXPECT_EQ(call("QV_ENAME").text(), "");
  EXPECT_EQ(call("QV_EVALUE").text(), "");
  call("QV_SEVALUE", {99});  // no current electron: nothing changes
  EXPECT_EQ(electron_at(2)[electron::kValue].integer(), 2);
  call("QV_GTLE");
  // The cursor is at entry 2 and that entry holds 3. QV_EID returns the table position held there,
  // not the cursor.
  EXPECT_EQ(call("QV_EID").integer(), 3);
  EXPECT_EQ(call("QV_ENAME").text(), "E3");
  EXPECT_EQ(call("QV_EVALUE").integer(), 3);
  call("QV_SEVALUE", {"new"});
  EXPECT_EQ(electron_at(3)[electron::kValue].text(), "new");
}

TEST_F(DomainTest, StalePositionsReadEmptyAndAreNotWrittenOrDeleted) {
  electrons(2);
  set_domain({1, 7, 0});
  // Entries 2 and 3 hold 7 and 0, both outside the table of two electrons. Writing or deleting
  // there must leave the table, the domain and the cursor as they are.
  for (std::int64_t at : {2, 3}) {
    rt.set_sysmem(slot::kDomainCursor, at);
    EXPECT_EQ(call("QV_ENAME").text(), "") << at;
    EXPECT_EQ(call("QV_EVALUE").text(), "") << at;
    call("QV_SEVALUE", {"x"});
    call("QV_DAE");
    EXPECT_EQ(table(Global::Vars).size(), 2u) << at;
    EXPECT_EQ(numbers(*domain()), (std::vector<std::int64_t>{1, 7, 0})) << at;
    EXPECT_EQ(cursor(), at);
  }
  rt.set_sysmem(slot::kDomainCursor, 2);
  EXPECT_EQ(call("QV_EID").integer(), 7);  // the entry itself, stale or not
}

// Deleting through entry 2 removes the electron at position 11. Entry 12 becomes 11 because its
// electron moved up, 10 lies below and stays, and the cursor steps back from 2 to 1.
TEST_F(DomainTest, DeletionRenumbersTheDomain) {
  electrons(12);
  ArrayRef caller = Array::make({Value(10), Value(11), Value(12)});
  call("QV_SETDOMAIN", {Value(caller)});
  rt.set_sysmem(slot::kDomainCursor, 2);
  call("QV_DAE");
  EXPECT_EQ(numbers(*domain()), (std::vector<std::int64_t>{10, 11}));
  EXPECT_EQ(domain(), caller);  // the caller's array itself changed
  EXPECT_EQ(cursor(), 1);
  EXPECT_EQ(table(Global::Vars).size(), 11u);
  EXPECT_EQ(electron_at(11)[electron::kName].text(), "E12");
}

// Only positions above the deleted one are lowered. Deleting 1 from {3, 4, 1} gives {2, 3}, while
// deleting 4 from {4, 1, 3} leaves 1 and 3 unchanged.
TEST_F(DomainTest, DeletionCases) {
  struct Case {
    std::vector<std::int64_t> domain;
    std::int64_t cursor;
    std::vector<std::int64_t> after;
    std::int64_t cursor_after;
    std::vector<std::string> names_after;
  };
  const Case cases[] = {
      {{1, 2, 3}, 1, {1, 2}, 0, {"E2", "E3", "E4"}},
      {{4, 1, 3}, 1, {1, 3}, 0, {"E1", "E2", "E3"}},
      {{3, 4, 1}, 3, {2, 3}, 2, {"E2", "E3", "E4"}},
      {{2, 2}, 2, {2}, 1, {"E1", "E3", "E4"}},  // the other entry for the deleted one is left as is
  };
  for (const Case& c : cases) {
    // Puts E1 to E4 back at positions 1 to 4 for each case, which the expected names rely on.
    table(Global::Vars).clear();
    electrons(4);
    call("QV_SETDOMAIN", {Value(positions(c.domain))});
    rt.set_sysmem(slot::kDomainCursor, c.cursor);
    call("QV_DAE");
    EXPECT_EQ(numbers(*domain()), c.after);
    EXPECT_EQ(cursor(), c.cursor_after);
    EXPECT_EQ(electron_names(), c.names_after);
  }
}

// The entries are positions in the table as it was before the call. Applied literally one after
// another, the second 2 would remove E3, which has moved up by then. The repeated 2 counts once
// and 9, beyond the table, is passed over.
TEST_F(DomainTest, DeleteAllRemovesEachListedElectronOnce) {
  electrons(5);
  ArrayRef caller = Array::make({Value(2), Value(5), Value(2), Value(4), Value(9)});
  call("QV_SETDOMAIN", {Value(caller)});
  rt.set_sysmem(slot::kDomainCursor, 1);
  call("QV_DAAE");
  EXPECT_EQ(electron_names(), (std::vector<std::string>{"E1", "E3"}));
  EXPECT_TRUE(domain()->empty());
  // Unlike QV_DAE, which edits the caller's array, this gives the domain a new empty one and
  // leaves the caller's five entries alone.
  EXPECT_NE(domain(), caller);
  EXPECT_EQ(caller->size(), 5u);
  EXPECT_EQ(cursor(), 0);
}

// With nothing to delete the call leaves even the cursor untouched, where the previous test ends
// with 0.
TEST_F(DomainTest, DeleteAllOnAnEmptyDomainKeepsTheCursor) {
  electrons(1);
  call("QV_SETDOMAIN", {Value(Array::make())});
  rt.set_sysmem(slot::kDomainCursor, 3);
  call("QV_DAAE");
  EXPECT_EQ(cursor(), 3);
  EXPECT_EQ(table(Global::Vars).size(), 1u);
}

// The domain is the caller's own array, so a new electron is appended to it: {1} becomes {1, 3}, 3
// being the position after the two existing ones. The cursor moves to that new entry.
TEST_F(DomainTest, NewElectronsJoinTheCallersArray) {
  electrons(2);
  ArrayRef caller = Array::make({Value(1)});
  call("QV_SETDOMAIN", {Value(caller)});
  EXPECT_EQ(cursor(), 0);
  select("DATA", "SH", "SS");
  call("QV_CNELE", {"N", 1});
  EXPECT_EQ(numbers(*caller), (std::vector<std::int64_t>{1, 3}));
  EXPECT_EQ(cursor(), 2);
  // Closing ignores its argument and replaces the domain instead of emptying the array, so the
  // caller keeps both entries.
  call("QV_CLOSEDOMAIN", {"ignored"});
  EXPECT_TRUE(domain()->empty());
  EXPECT_EQ(cursor(), 0);
  EXPECT_EQ(caller->size(), 2u);
}

// A push creates an electron and appends it to the domain. Pop takes the last entry and front the
// first, and both delete the electron they return, so the table is empty at the end.
TEST_F(DomainTest, StackAndQueue) {
  select("DATA", "SH", "SS");
  for (int v : {10, 20, 30}) call("QV_PUSH", {v});
  EXPECT_EQ(electron_at(1)[electron::kName].text(), "ANY_NAME");
  EXPECT_EQ(electron_at(1)[electron::kKind].integer(), electron_kind::kDatablock);
  EXPECT_EQ(cursor(), 3);
  EXPECT_EQ(call("QV_POP").integer(), 30);
  // Removing the first entry moves the electron holding 20 from position 2 to 1, and its domain
  // entry is lowered with it.
  EXPECT_EQ(call("QV_FRONT").integer(), 10);
  EXPECT_EQ(cursor(), 0);
  EXPECT_EQ(numbers(*domain()), (std::vector<std::int64_t>{1}));
  EXPECT_EQ(electron_at(1)[electron::kValue].integer(), 20);
  EXPECT_EQ(call("QV_POP").integer(), 20);
  // Pop and front on an empty domain return empty text and raise no error.
  EXPECT_EQ(call("QV_POP").text(), "");
  EXPECT_EQ(call("QV_FRONT").text(), "");
  EXPECT_TRUE(table(Global::Vars).empty());
}

// A pushed value needs no place in the tree. The atom id stays nil and the value can still be
// popped.
TEST_F(DomainTest, PushBeforeAnySelection) {
  call("QV_PUSH", {"v"});
  EXPECT_TRUE(electron_at(1)[electron::kAtomId].is_nil());
  EXPECT_EQ(call("QV_POP").text(), "v");
}

}  // namespace
}  // namespace qv::test
