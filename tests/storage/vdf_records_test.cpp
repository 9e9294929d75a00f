// Records of the open virtual data file: adding, deleting, navigating, loading and updating.
#include "vdf_fixture.hpp"

namespace qv::test {
namespace {

// Starts each test with the file open and no records. The base set-up has to run first, because it
// supplies the definition that open() looks for.
class VdfRecordTest : public VdfTest {
 protected:
  void SetUp() override {
    VdfTest::SetUp();
    open();
  }
  // Takes a position in the electron table, not a record number. The two differ because the field
  // electrons stand in the same table.
  const Array& values_of_record(std::size_t electron_position) {
    return *electron_at(electron_position)[electron::kValue].array();
  }
};

// With no records the cursor stays at 0 whichever way it is moved, and loading or deleting at 0
// changes neither the variables nor the count.
TEST_F(VdfRecordTest, EmptyFile) {
  rt.variables().set("CUST", "kept");
  for (const char* move : {"QV_GOTOFR", "QV_GOTONR", "QV_GOTOLR", "QV_GOTOPR"}) {
    call(move);
    EXPECT_EQ(record_number(), 0) << move;
  }
  call("QV_LR");
  call("QV_DELTR");
  EXPECT_EQ(variable("CUST").text(), "kept");
  EXPECT_EQ(record_count(), 0);
}

TEST_F(VdfRecordTest, NewRecordHasOneStartingValuePerField) {
  // The field electrons are already in the table, so the new record is expected right behind them
  // at before + 1.
  const std::size_t before = table(Global::Vars).size();
  call("QV_ADDNR");
  EXPECT_EQ(record_count(), 1);
  EXPECT_EQ(record_number(), call("QV_GRC").integer());
  const Array& e = electron_at(before + 1);
  EXPECT_EQ(e[electron::kServer].integer(), 1);
  EXPECT_EQ(e[electron::kKind].integer(), electron_kind::kDatablock);
  EXPECT_EQ(e[electron::kName].text(), "DATA_BLOCK");
  EXPECT_EQ(e[electron::kId].integer(), 3);  // after the two field electrons
  EXPECT_EQ(e[electron::kSubshellId].integer(), 2);
  const Array& values = values_of_record(before + 1);
  ASSERT_EQ(values.size(), 2u);
  // identical() compares the type as well, so a nil or a 0 would not pass for the empty text that
  // a C field starts with. The N field starts with the number 0.
  EXPECT_TRUE(values[1].identical(Value("")));
  EXPECT_TRUE(values[2].identical(Value(0)));
}

// The cursor stops at both ends: next from 3 of 3 stays at 3 and previous from 1 stays at 1. From
// 0, next goes to 1 while previous stays at 0.
TEST_F(VdfRecordTest, Navigation) {
  add_records({{"A", 1}, {"B", 2}, {"C", 3}});
  struct Case {
    std::int64_t from;
    const char* move;
    std::int64_t to;
  };
  const Case cases[] = {
      {1, "QV_GOTOPR", 1}, {3, "QV_GOTONR", 3}, {0, "QV_GOTONR", 1}, {0, "QV_GOTOPR", 0},
      {2, "QV_GOTOFR", 1}, {1, "QV_GOTOLR", 3}, {2, "QV_GOTONR", 3}, {3, "QV_GOTOPR", 2},
  };
  for (const Case& c : cases) {
    rt.set_sysmem(slot::kVdfRecord, c.from);
    call(c.move);
    EXPECT_EQ(record_number(), c.to) << c.move << " from " << c.from;
  }
}

// Deleting removes the current record and steps the cursor back by one, so deleting the first of
// three leaves 0, no current record, although two records remain.
TEST_F(VdfRecordTest, DeletionMovesTheCursorBack) {
  struct Case {
    std::int64_t cursor;
    std::int64_t cursor_after;
    std::vector<std::string> left;
  };
  const Case cases[] = {
      {2, 1, {"A", "C"}},
      {1, 0, {"B", "C"}},
      {3, 2, {"A", "B"}},
      {0, 0, {"A", "B", "C"}},
      {5, 5, {"A", "B", "C"}},  // beyond the records: nothing is removed and nothing changes
  };
  for (const Case& c : cases) {
    // The move to the first record is repeated on each pass because deleting record 1 sets the
    // cursor to 0. From there QV_DELTR removes nothing and the loop would not end.
    for (call("QV_GOTOFR"); record_count() > 0; call("QV_GOTOFR")) call("QV_DELTR");
    add_records({{"A", 1}, {"B", 2}, {"C", 3}});
    rt.set_sysmem(slot::kVdfRecord, c.cursor);
    call("QV_DELTR");
    EXPECT_EQ(record_number(), c.cursor_after) << c.cursor;
    EXPECT_EQ(record_count(), static_cast<std::int64_t>(c.left.size())) << c.cursor;
    EXPECT_EQ(record_custs(), c.left) << c.cursor;
  }
}

// Loading copies the record into variables named after its fields, and updating copies them back.
// Record B is loaded in between to overwrite both variables, so the final "Z" and 1 + 40 = 41 can
// only come from record A.
TEST_F(VdfRecordTest, LoadUpdateLoad) {
  add_records({{"A", 1}, {"B", 2}});
  call("QV_GOTOFR");
  call("QV_LR");
  EXPECT_EQ(variable("CUST").text(), "A");
  EXPECT_EQ(variable("QTY").integer(), 1);
  rt.evaluate("CUST := \"Z\"");
  rt.evaluate("QTY := QTY + 40");
  call("QV_UR");
  call("QV_GOTONR");
  call("QV_LR");
  EXPECT_EQ(variable("CUST").text(), "B");
  call("QV_GOTOFR");
  call("QV_LR");
  EXPECT_EQ(variable("CUST").text(), "Z");
  EXPECT_EQ(variable("QTY").integer(), 41);
}

TEST_F(VdfRecordTest, UpdateWritesTheValueArrayInPlace) {
  add_records({{"A", 1}});
  // A new record is appended to the electron table and becomes current, so the last position is
  // the one that QV_UR will write.
  const std::size_t pos = table(Global::Vars).size();
  ArrayRef values = electron_at(pos)[electron::kValue].array();
  rt.variables().set("CUST", "new");
  call("QV_UR");
  EXPECT_EQ(electron_at(pos)[electron::kValue].array(), values);
  EXPECT_EQ(values->at(1).text(), "new");
}

TEST_F(VdfRecordTest, NoCurrentRecordLoadsAndUpdatesNothing) {
  add_records({{"A", 1}});
  rt.set_sysmem(slot::kVdfRecord, 0);
  rt.variables().set("CUST", "other");
  call("QV_UR");
  call("QV_LR");
  EXPECT_EQ(variable("CUST").text(), "other");
  EXPECT_EQ(record_custs(), (std::vector<std::string>{"A"}));
}

// The second record goes to server S2, whose own electron count is 1, while the file's count
// covers both servers. Reopening counts again and must arrive at the same 2.
TEST_F(VdfRecordTest, RecordsOfEveryServerBelongToTheFile) {
  add_records({{"A", 1}});
  new_server("S2");
  add_records({{"B", 2}});
  EXPECT_EQ(record_count(), 2);
  EXPECT_EQ(rt.active_server_record()[server::kElectronCount].integer(), 1);
  call("QV_CVDF");
  open();
  EXPECT_EQ(record_count(), 2);
}

TEST_F(VdfRecordTest, RecordsFollowElectronDeletionsElsewhere) {
  add_records({{"A", 1}, {"B", 2}});
  // Deleting the first field electron through the domain shifts every record's position.
  call("QV_SETDOMAIN", {Value(Array::make({Value(1)}))});
  // Setting the domain leaves its cursor at 0, so it must be moved to the entry before QV_DAE has
  // an electron to delete.
  call("QV_GTFE");
  call("QV_DAE");
  call("QV_GOTOLR");
  // The records now stand one position lower, so the right one is found only if positions are not
  // remembered. CUST still loads although its electron is gone, because the field list was read
  // when the file was opened.
  call("QV_LR");
  EXPECT_EQ(variable("CUST").text(), "B");
}

// Deleting a record does not renumber the domain, unlike QV_DAE. The entry keeps its old number
// although the table has become one electron shorter.
TEST_F(VdfRecordTest, RecordDeletionLeavesTheDomainAlone) {
  add_records({{"A", 1}, {"B", 2}});
  const std::int64_t last = static_cast<std::int64_t>(table(Global::Vars).size());
  call("QV_SETDOMAIN", {Value(Array::make({Value(last)}))});
  call("QV_GOTOFR");
  call("QV_DELTR");
  EXPECT_EQ(numbers(*domain()), (std::vector<std::int64_t>{last}));
}

// A field of another type starts as nil, so values and fields stay aligned; short records load
// only what they hold, and an update fills them out to the field list.
TEST_F(VdfRecordTest, OtherTypesAndShortRecords) {
  data_section();
  call("QV_NEWSUBSHELL", {"ODD"});
  call("QV_NEWVAR", {"FLAG_L_1", 1});
  call("QV_NEWVAR", {"NAME_C_5", 1});
  set_flags(mode::kDataClosed, mode::kReactionClosed, mode::kNoSection);
  define("ODDFILE", "ODD", "DATA");
  call("QV_CVDF");
  call("QV_OVDF", {"ODDFILE"});
  call("QV_ADDNR");
  const std::size_t pos = table(Global::Vars).size();
  EXPECT_EQ(values_of_record(pos).size(), 2u);
  EXPECT_TRUE(values_of_record(pos)[1].is_nil());
  EXPECT_EQ(values_of_record(pos)[2].text(), "");

  // Cuts the record down to one value for two fields, to produce a record shorter than the field
  // list.
  electron_at(pos).set(electron::kValue, Array::make({Value(true)}));
  rt.variables().set("NAME", "kept");
  // Sets FLAG from the one stored value and leaves NAME alone, as the record has no second value.
  call("QV_LR");
  EXPECT_TRUE(variable("FLAG").logical());
  EXPECT_EQ(variable("NAME").text(), "kept");
  // Writes one value per field, so the array grows from one to two and takes "kept" from the
  // variable NAME.
  call("QV_UR");
  EXPECT_EQ(values_of_record(pos).size(), 2u);
  EXPECT_EQ(values_of_record(pos)[2].text(), "kept");
}

}  // namespace
}  // namespace qv::test
