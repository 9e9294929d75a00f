// Electron lists named by a variable, and marks on a subshell's VARIABLE electrons.
#include "store_fixture.hpp"

namespace qv::test {
namespace {

// Supplies seven electrons of kind 1 in one subshell, so positions 1 to 7 are valid for lists and
// marks.
class ElectronListTest : public StoreTest {
 protected:
  void SetUp() override {
    new_server();
    data_section();
    call("QV_NEWATOM", {"DATA"});
    call("QV_NEWSHELL", {"SHELL"});
    call("QV_NEWSUBSHELL", {"SUB"});
    for (int i = 1; i <= 7; ++i) call("QV_NEWVAR", {"E" + std::to_string(i), 1});
  }
  // Makes position `current` the current electron.
  void make_current(std::int64_t current) {
    // A one-entry domain moved to its first entry makes that position current. Setting the domain
    // alone would leave the cursor at 0.
    call("QV_SETDOMAIN", {Value(Array::make({Value(current)}))});
    call("QV_GTFE");
  }
  ArrayRef list_variable(std::initializer_list<std::int64_t> entries) {
    ArrayRef list = positions(entries);
    rt.variables().set("MYLIST", list);
    return list;
  }
};

// After a removal the scan goes on to the next index, past the entry that has just moved into the
// gap. {4, 4, 7} therefore keeps its second 4, while in {4, 7, 4} both are removed.
TEST_F(ElectronListTest, RemovingSkipsTheEntryThatMovedUp) {
  struct Case {
    std::vector<std::int64_t> list;
    std::int64_t current;
    std::vector<std::int64_t> after;
  };
  const Case cases[] = {
      {{4, 4, 7}, 4, {4, 7}},
      {{4, 7, 4}, 4, {7}},
      {{4, 4, 4, 4}, 4, {4, 4}},
      {{1, 2}, 4, {1, 2}},
  };
  for (const Case& c : cases) {
    ArrayRef list = positions(c.list);
    rt.variables().set("MYLIST", list);
    call("QV_OEL", {"MYLIST"});
    make_current(c.current);
    call("QV_DEFL");
    EXPECT_EQ(numbers(*list), c.after);
  }
}

TEST_F(ElectronListTest, AddingAppendsTheCurrentPositionOrZero) {
  ArrayRef list = list_variable({});
  call("QV_OEL", {"mylist"});  // variable names ignore case
  make_current(5);
  call("QV_AETL");
  // Closing the domain leaves no current electron, so the next call appends 0.
  call("QV_CLOSEDOMAIN");
  call("QV_AETL");
  EXPECT_EQ(numbers(*list), (std::vector<std::int64_t>{5, 0}));
}

// Opening a list stores the variable's name, not its array. Once MYLIST holds another array, the
// next position goes there and the first keeps its single entry.
TEST_F(ElectronListTest, ListIsLookedUpAfreshEachTime) {
  ArrayRef first = list_variable({});
  call("QV_OEL", {"MYLIST"});
  make_current(3);
  call("QV_AETL");
  ArrayRef second = list_variable({});
  call("QV_AETL");
  EXPECT_EQ(first->size(), 1u);
  EXPECT_EQ(second->size(), 1u);
}

TEST_F(ElectronListTest, NoOpenListOrNoArrayDoesNothing) {
  make_current(3);
  // The empty argument list stands for no open list. The other two name an undefined variable and
  // one that holds a number.
  const std::vector<Value> opened[] = {{}, {"NOSUCH"}, {"NOTALIST"}};
  rt.variables().set("NOTALIST", 5);
  for (const std::vector<Value>& name : opened) {
    if (name.empty())
      call("QV_CEL", {"ignored"});
    else
      call("QV_OEL", name);
    call("QV_AETL");
    call("QV_DEFL");
  }
  EXPECT_TRUE(variable("NOTALIST").identical(Value(5)));
  EXPECT_TRUE(sys(slot::kOpenElectronList).text() == "NOTALIST");
  call("QV_CEL");
  // A closed list is marked by the number 0, not by an empty name.
  EXPECT_TRUE(sys(slot::kOpenElectronList).identical(Value(0)));
}

// Marks go in front of the name, so the later one comes first: M2M1E1. The mark and the atom name
// are trimmed, case is ignored, and the shell is matched by prefix. The electron of kind 2 keeps
// its name.
TEST_F(ElectronListTest, MarksAccumulateOnVariableElectrons) {
  call("QV_NEWVAR", {"BLOCK", 2});
  call("QV_ADDMARK", {" M1 ", " data ", "SH", "sub"});
  call("QV_ADDMARK", {"M2", "DATA", "SHELL", "SUB"});
  EXPECT_EQ(electron_at(1)[electron::kName].text(), "M2M1E1");
  EXPECT_EQ(electron_at(7)[electron::kName].text(), "M2M1E7");
  EXPECT_EQ(electron_at(8)[electron::kName].text(), "BLOCK");
}

// Unlike the shell, where SH was enough above, DA and SU find nothing because atom and subshell
// must match in full.
TEST_F(ElectronListTest, MarkLookupsAreExactForAtomAndSubshell) {
  const std::vector<Value> misses[] = {
      {"M", "DA", "SHELL", "SUB"},
      {"M", "DATA", "SHELL", "SU"},
      {"M", "DATA", "X", "SUB"},
      {"M", Value(0), "SHELL", "SUB"},
  };
  for (const std::vector<Value>& args : misses) call("QV_ADDMARK", args);
  EXPECT_EQ(electron_at(1)[electron::kName].text(), "E1");
}

TEST_F(ElectronListTest, MarksReachEveryServer) {
  // S2 is now the active server and has no tree of its own, yet the mark must still reach the
  // electrons of the first server.
  new_server("S2");
  call("QV_ADDMARK", {"M", "DATA", "SHELL", "SUB"});
  EXPECT_EQ(electron_at(1)[electron::kName].text(), "ME1");
}

}  // namespace
}  // namespace qv::test
