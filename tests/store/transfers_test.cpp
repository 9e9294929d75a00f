// Loading, uploading, copying and moving subshells.
#include "store_fixture.hpp"

namespace qv::test {
namespace {

// Tests the operations that carry values between subshells and variables, and those that copy or
// move electrons between subshells. SetUp declares four electrons at positions 1 to 4, with X, Y
// and BLOCK in subshell 1 and Z in subshell 2. Most tests select a source subshell, run one
// operation, and then look at the electron table, the domain and its cursor, or the variables. The
// active server matters as well: loading and uploading skip electrons of other servers, while
// copying does not.
class TransferTest : public StoreTest {
 protected:
  // Atom DATA with shell SH holding subshells A (X=1, Y=2, a DATABLOCK) and B (Z=3).
  void SetUp() override {
    new_server();
    data_section();
    call("QV_NEWATOM", {"DATA"});
    call("QV_NEWSHELL", {"SH"});
    call("QV_NEWSUBSHELL", {"A"});
    call("QV_NEWVAR", {"X", 1, 1});
    call("QV_NEWVAR", {"Y", 1, 2});
    call("QV_NEWVAR", {"BLOCK", 2, "b"});
    call("QV_NEWSUBSHELL", {"B"});
    call("QV_NEWVAR", {"Z", 1, 3});
  }
  // Reads the whole table in order, so appended copies show at the end and moved electrons show a
  // new id in their old place.
  std::vector<std::int64_t> subshell_ids() {
    std::vector<std::int64_t> out;
    for (const Value& v : table(Global::Vars).items()) out.push_back(v.array()->at(electron::kSubshellId).integer());
    return out;
  }
};

TEST_F(TransferTest, LoadBindsVariableElectronsAndListsAll) {
  // The names still match with blanks around them and in another letter case.
  select(" data ", "sh", "a");
  call("QV_LOADSUBSHELL");
  EXPECT_EQ(numbers(*domain()), (std::vector<std::int64_t>{1, 2, 3}));
  EXPECT_EQ(cursor(), 1);
  EXPECT_EQ(variable("X").integer(), 1);
  EXPECT_EQ(variable("Y").integer(), 2);
  // BLOCK is a DATABLOCK: it is listed in the domain at position 3 but gets no variable.
  EXPECT_EQ(variable("BLOCK").text(), "<none>");
}

TEST_F(TransferTest, LoadIsExactUploadIsPrefix) {
  // The domain starts out holding position 4, so finding it empty shows that a load without a
  // match still replaces it.
  call("QV_SETDOMAIN", {Value(Array::make({Value(4)}))});
  // "DA" is only the start of DATA. The load needs the full name and finds nothing, but the upload
  // below accepts the prefix and writes X.
  select("DA", "SH", "A");
  call("QV_LOADSUBSHELL");
  EXPECT_TRUE(domain()->empty());
  EXPECT_EQ(cursor(), 0);
  EXPECT_EQ(variable("X").text(), "<none>");

  rt.variables().set("X", "written");
  call("QV_UPLOADSUBSHELL");
  EXPECT_EQ(electron_at(1)[electron::kValue].text(), "written");
  EXPECT_EQ(electron_at(2)[electron::kValue].integer(), 2);  // no variable Y: the value stays
  EXPECT_TRUE(domain()->empty());
}

TEST_F(TransferTest, LoadChangeUpload) {
  select("DATA", "SH", "A");
  call("QV_LOADSUBSHELL");
  rt.evaluate("X := X + 10");
  rt.evaluate("Y := \"two\"");
  call("QV_UPLOADSUBSHELL");
  EXPECT_EQ(electron_at(1)[electron::kValue].integer(), 11);
  EXPECT_EQ(electron_at(2)[electron::kValue].text(), "two");
  EXPECT_EQ(electron_at(3)[electron::kValue].text(), "b");
  // The upload also closes the domain, so the cursor drops from 1 to 0.
  EXPECT_EQ(cursor(), 0);
  EXPECT_EQ(variable("X").integer(), 11);  // the variables stay
}

TEST_F(TransferTest, LoadAndUploadKeepToTheActiveServer) {
  // The new server becomes the active one, while all four electrons belong to the first.
  new_server("S2");
  select("DATA", "SH", "A");
  call("QV_LOADSUBSHELL");
  EXPECT_TRUE(domain()->empty());
  rt.variables().set("X", "other");
  call("QV_UPLOADSUBSHELL");
  EXPECT_EQ(electron_at(1)[electron::kValue].integer(), 1);
}

TEST_F(TransferTest, MarkedSubshellLoadsUnderMarkedNames) {
  call("QV_ADDMARK", {"P_", "DATA", "SH", "A"});
  select("DATA", "SH", "A");
  call("QV_LOADSUBSHELL");
  EXPECT_EQ(variable("P_X").integer(), 1);
  EXPECT_EQ(variable("X").text(), "<none>");
}

TEST_F(TransferTest, CopyOntoItselfDuplicatesOnce) {
  select("DATA", "SH", "A");
  // Source and target are the same subshell. Only the electrons present at the start are copied,
  // so X and Y are appended once, at positions 5 and 6, and BLOCK is left out.
  call("QV_COPYTA", {"DATA", "SH", "A"});
  EXPECT_EQ(electron_names(), (std::vector<std::string>{"X", "Y", "BLOCK", "Z", "X", "Y"}));
  EXPECT_EQ(subshell_ids(), (std::vector<std::int64_t>{1, 1, 1, 2, 1, 1}));
  EXPECT_EQ(electron_at(5)[electron::kId].integer(), 5);
  EXPECT_EQ(rt.active_server_record()[server::kElectronCount].integer(), 6);
}

TEST_F(TransferTest, CopyFamily) {
  struct Case {
    const char* operation;
    // QV_COPYTA and QV_MOVETA take the target names and use the selection as source. The QV_A
    // forms take the source's three names first, then the target's.
    std::vector<Value> args;
    std::vector<std::string> names;
    std::vector<std::int64_t> subshells;
  };
  // Target names match by prefix, so "D", "S", "B" reaches subshell 2. A copy to an unknown target
  // is still made, with subshell id 0, but an unknown source copies nothing.
  const Case cases[] = {
      {"QV_COPYTA", {"D", "S", "B"}, {"X", "Y", "BLOCK", "Z", "X", "Y"}, {1, 1, 1, 2, 2, 2}},
      {"QV_ACOPYTA", {"DATA", "SH", "B", "D", "S", "A"}, {"X", "Y", "BLOCK", "Z", "Z"}, {1, 1, 1, 2, 1}},
      {"QV_MOVETA", {"D", "S", "B"}, {"X", "Y", "BLOCK", "Z"}, {2, 2, 1, 2}},
      {"QV_AMOVETA", {"DATA", "SH", "B", "D", "S", "A"}, {"X", "Y", "BLOCK", "Z"}, {1, 1, 1, 1}},
      {"QV_COPYTA", {"NONE", "S", "B"}, {"X", "Y", "BLOCK", "Z", "X", "Y"}, {1, 1, 1, 2, 0, 0}},
      {"QV_ACOPYTA", {"NONE", "SH", "B", "D", "S", "A"}, {"X", "Y", "BLOCK", "Z"}, {1, 1, 1, 2}},
  };
  for (const Case& c : cases) {
    // Each case on the same four electrons: X and Y in A, a DATABLOCK in A, Z in B.
    struct Seed {
      const char* name;
      int subshell_id, kind, value;
    };
    const Seed seeds[] = {{"X", 1, 1, 1}, {"Y", 1, 1, 2}, {"BLOCK", 1, 2, 0}, {"Z", 2, 1, 3}};
    // Only the electrons are replaced. The atom, shell and subshells from SetUp remain, so ids 1
    // and 2 still mean A and B.
    table(Global::Vars).clear();
    for (const Seed& e : seeds) table(Global::Vars).push(record({1, 1, 1, e.subshell_id, 0, e.kind, e.name, e.value}));
    select("DATA", "SH", "A");
    call(c.operation, c.args);
    EXPECT_EQ(electron_names(), c.names) << c.operation;
    EXPECT_EQ(subshell_ids(), c.subshells) << c.operation;
  }
}

TEST_F(TransferTest, MoveKeepsPositionsAndTheDomain) {
  select("DATA", "SH", "A");
  call("QV_LOADSUBSHELL");
  call("QV_MOVETA", {"DATA", "SH", "B"});
  // A move rewrites the subshell id in place, so the positions held by the domain still point at
  // the same electrons.
  EXPECT_EQ(numbers(*domain()), (std::vector<std::int64_t>{1, 2, 3}));
  EXPECT_EQ(call("QV_ENAME").text(), "X");
  EXPECT_EQ(electron_at(1)[electron::kId].integer(), 1);
  EXPECT_EQ(rt.active_server_record()[server::kElectronCount].integer(), 4);
}

TEST_F(TransferTest, CopyOnAnotherServerKeepsTheSourceServer) {
  new_server("S2");
  select("DATA", "SH", "A");
  call("QV_COPYTA", {"DATA", "SH", "B"});
  const Array& copy = electron_at(5);
  EXPECT_EQ(copy[electron::kServer].integer(), 1);
  EXPECT_EQ(copy[electron::kId].integer(), 1);
  // The copies are counted and numbered on the active server, S2, which goes from 0 to 2, although
  // their server field still says 1. The first server's count stays at 4.
  EXPECT_EQ(rt.active_server_record()[server::kElectronCount].integer(), 2);
  EXPECT_EQ(rt.server_record(1)->at(server::kElectronCount).integer(), 4);
}

TEST_F(TransferTest, CopiedArrayValuesAreShared) {
  ArrayRef shared = Array::make({Value(1)});
  electron_at(1).set(electron::kValue, shared);
  select("DATA", "SH", "A");
  call("QV_COPYTA", {"DATA", "SH", "B"});
  // The copy holds the same array as its source, so a change inside the array shows in both
  // electrons.
  EXPECT_EQ(electron_at(5)[electron::kValue].array(), shared);
}

}  // namespace
}  // namespace qv::test
