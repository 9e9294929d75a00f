// Vessels and reactions: declaring, opening, the last match winning, the lists and their cursors.
#include "store_fixture.hpp"

namespace qv::test {
namespace {

// Tests two kinds of named lists, vessels and reactions, from declaration to opening, walking and
// closing. The mode flags decide where a declaration goes: the same QV_NEWATOM call fills a vessel
// or a reaction depending on the section set before it. Opening looks a name up by prefix, lets
// the last match win, and puts its contents into system slots with a cursor. A cursor starts at 1,
// or at 0 when its list is empty. A vessel has one list, while a reaction has four, each with its
// own cursor.
class VesselTest : public StoreTest {
 protected:
  void SetUp() override {
    new_server();
    data_section();
  }
  void vessel(const char* name, std::initializer_list<const char*> atoms) {
    // The vessel must be declared under the data section flags. Switching to vessel contents
    // afterwards makes the atoms go into that vessel, the newest one.
    set_flags(mode::kDataSection, mode::kVesselsNormal, mode::kNoSection);
    call("QV_NEWVESSEL", {name});
    set_flags(mode::kVesselContents, mode::kVesselsNormal, mode::kNoSection);
    for (const char* a : atoms) call("QV_NEWATOM", {a});
  }
  std::vector<std::string> vessel_atoms() { return texts(*sys(slot::kVesselAtoms).array()); }
  std::int64_t vessel_cursor() { return sys(slot::kVesselCursor).integer(); }
};

TEST_F(VesselTest, LastMatchingVesselWins) {
  vessel("V1", {"A1"});
  vessel("V10", {"A10", "B10"});
  // Trimmed and without regard to case, " v1 " is a prefix of both V1 and V10, and the later V10
  // wins.
  call("QV_OVESSEL", {" v1 "});
  EXPECT_EQ(vessel_atoms(), (std::vector<std::string>{"A10", "B10"}));
  EXPECT_EQ(vessel_cursor(), 1);
  EXPECT_EQ(call("QV_AACOUNT").integer(), 2);
}

TEST_F(VesselTest, OpeningLooksOnlyAtTheActiveServer) {
  vessel("V", {"A"});
  new_server("S2");
  vessel("W", {"B"});
  call("QV_OVESSEL", {"V"});
  // The active server has a vessel but none that matches, so the open list is emptied. With no
  // vessels at all, as in NoVesselsLeavesTheListAlone, it is not touched.
  EXPECT_TRUE(vessel_atoms().empty());
  EXPECT_EQ(vessel_cursor(), 0);
  call("QV_OVESSEL", {"W"});
  EXPECT_EQ(vessel_atoms(), (std::vector<std::string>{"B"}));
}

TEST_F(VesselTest, NoVesselsLeavesTheListAlone) {
  // Keeps the reference itself, so the check below compares the array's identity and not just its
  // contents.
  ArrayRef before = sys(slot::kVesselAtoms).array();
  call("QV_OVESSEL", {"V"});
  EXPECT_EQ(sys(slot::kVesselAtoms).array(), before);
}

TEST_F(VesselTest, EmptyVesselOpensWithCursorZero) {
  vessel("EMPTY", {});
  vessel("FULL", {"A"});
  call("QV_OVESSEL", {"EMPTY"});
  EXPECT_EQ(vessel_cursor(), 0);
  EXPECT_EQ(call("QV_AACOUNT").integer(), 0);
  EXPECT_EQ(call("QV_ANAME").text(), "");
  call("QV_GTNAA");
  EXPECT_EQ(vessel_cursor(), 0);
}

TEST_F(VesselTest, WalkingTheAtoms) {
  struct Case {
    std::int64_t from;
    const char* move;
    std::int64_t to;
  };
  // Moves stop at the ends, 1 and 3 here. From 0, next enters the list at 1 and previous stays at
  // 0.
  const Case cases[] = {
      {1, "QV_GTPAA", 1}, {3, "QV_GTNAA", 3}, {0, "QV_GTNAA", 1}, {0, "QV_GTPAA", 0},
      {2, "QV_GTPAA", 1}, {1, "QV_GTLAA", 3}, {3, "QV_GTFAA", 1},
  };
  vessel("V", {"A", "B", "C"});
  call("QV_OVESSEL", {"V"});
  for (const Case& c : cases) {
    // Setting the cursor directly makes each case independent of the move before it.
    rt.set_sysmem(slot::kVesselCursor, c.from);
    call(c.move);
    EXPECT_EQ(vessel_cursor(), c.to) << c.move << " from " << c.from;
  }
  call("QV_CVESSEL");
  EXPECT_TRUE(vessel_atoms().empty());
  EXPECT_EQ(vessel_cursor(), 0);
}

TEST_F(VesselTest, SelectingTheCurrentAtomTrimsIt) {
  vessel("V", {"  ATOM  "});
  call("QV_OVESSEL", {"V"});
  // The vessel keeps the name with its blanks; they are dropped only when the atom is selected.
  EXPECT_EQ(call("QV_ANAME").text(), "  ATOM  ");
  call("QV_SAA");
  EXPECT_EQ(call("QV_GAAN").text(), "ATOM");
}

class ReactionTest : public StoreTest {
 protected:
  void SetUp() override {
    new_server();
    set_flags(mode::kDataSection, mode::kVesselsNormal, mode::kNoSection);
  }
  void reaction_section() { set_flags(mode::kDataSection, mode::kReactionSection, mode::kNoSection); }
  std::vector<std::int64_t> cursors() {
    std::vector<std::int64_t> out;
    // Relies on the four cursor slots being consecutive, in the order vessel, atom, shell,
    // subshell.
    for (std::size_t s = slot::kReactionVesselCursor; s <= slot::kReactionSubshellCursor; ++s)
      out.push_back(sys(s).integer());
    return out;
  }
};

TEST_F(ReactionTest, ItemsAreSortedIntoFourLists) {
  call("QV_NEWREACTION", {"R"});
  reaction_section();
  call("QV_NEWVESSEL", {"V"});
  call("QV_NEWATOM", {"A1"});
  call("QV_NEWATOM", {"A2"});
  call("QV_NEWRITEM", {"ODD", 7});
  call("QV_AR", {"R"});
  // One vessel and two atoms put the first two cursors at 1; the shell and subshell lists are
  // empty, so theirs are 0.
  EXPECT_EQ(cursors(), (std::vector<std::int64_t>{1, 1, 0, 0}));
  EXPECT_EQ(call("QV_GRAC").integer(), 2);
  EXPECT_EQ(call("QV_GRVC").integer(), 1);
  EXPECT_EQ(call("QV_GRSC").integer(), 0);
  EXPECT_EQ(call("QV_GRSSC").integer(), 0);
  EXPECT_EQ(call("QV_GRVN").text(), "V");
  EXPECT_EQ(call("QV_GRAN").text(), "A1");
  EXPECT_EQ(table(Global::ReactionItems).size(), 4u);  // the kind 7 item is stored, listed nowhere
  // In the reaction section the declarations became reaction items, so the tables of real vessels
  // and atoms stay empty.
  EXPECT_TRUE(table(Global::Vessels).empty());
  EXPECT_TRUE(table(Global::Atoms).empty());
}

TEST_F(ReactionTest, ItemOperationsOfEachList) {
  call("QV_NEWREACTION", {"R"});
  reaction_section();
  const char* const kinds[] = {"V", "A", "S", "SS"};
  // Kinds 1 to 4 match the order of the suffixes, so kind 4 gets the items "SSone", "SStwo" and
  // "SSthree".
  for (int kind = 1; kind <= 4; ++kind)
    for (const char* n : {"one", "two", "three"}) call("QV_NEWRITEM", {std::string(kinds[kind - 1]) + n, kind});
  call("QV_AR", {"R"});
  struct Step {
    const char* move;
    std::int64_t cursor;
    const char* name;
  };
  // The steps run in sequence, each from where the last one stopped: to 3, held at 3, back to 2,
  // to 1, held at 1, on to 2.
  const Step steps[] = {{"QV_RGTL", 3, "three"}, {"QV_RGTN", 3, "three"}, {"QV_RGTP", 2, "two"},
                        {"QV_RGTF", 1, "one"},   {"QV_RGTP", 1, "one"},   {"QV_RGTN", 2, "two"}};
  for (std::size_t k = 0; k < 4; ++k) {
    const std::string suffix = kinds[k];
    EXPECT_EQ(call("QV_GR" + suffix + "C").integer(), 3) << suffix;
    for (const Step& s : steps) {
      // Operation names are put together from the move and the list suffix, such as "QV_RGTL" and
      // "SS" giving "QV_RGTLSS".
      EXPECT_TRUE(call(s.move + suffix).is_nil());
      EXPECT_EQ(sys(slot::kReactionVesselCursor + k).integer(), s.cursor) << s.move << suffix;
      EXPECT_EQ(call("QV_GR" + suffix + "N").text(), suffix + s.name) << s.move << suffix;
    }
  }
  call("QV_UNAR");
  EXPECT_EQ(cursors(), (std::vector<std::int64_t>{0, 0, 0, 0}));
  EXPECT_EQ(call("QV_GRAC").integer(), 0);
  EXPECT_EQ(call("QV_GRAN").text(), "");
}

TEST_F(ReactionTest, LastMatchingReactionWinsAndItemsBelongToTheNewest) {
  call("QV_NEWREACTION", {"R1"});
  reaction_section();
  call("QV_NEWSHELL", {"S-of-R1"});
  // The reaction section is still set here, yet this declares a second reaction, and the subshell
  // after it belongs to R10.
  call("QV_NEWREACTION", {"R10"});
  call("QV_NEWSUBSHELL", {"SS-of-R10"});
  call("QV_AR", {"r1"});
  // "r1" matches R1 and R10. The later one holds a single subshell, so only the last cursor is 1.
  EXPECT_EQ(cursors(), (std::vector<std::int64_t>{0, 0, 0, 1}));
  EXPECT_EQ(call("QV_GRSSN").text(), "SS-of-R10");
  call("QV_AR", {"NONE"});
  EXPECT_EQ(cursors(), (std::vector<std::int64_t>{0, 0, 0, 0}));
}

}  // namespace
}  // namespace qv::test
