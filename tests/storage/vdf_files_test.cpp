// Defining, opening and closing virtual data files: the field list, area records, trace screens.
#include "qv/storage_records.hpp"
#include "vdf_fixture.hpp"

namespace qv::test {
namespace {

using VdfFileTest = VdfTest;

// Flattens a field list to one "name|type|width" string per definition, so a whole list can be
// compared in one expectation. An empty piece still leaves its bar, as in "PLAIN||".
std::vector<std::string> field_rows(const Array& fields) {
  std::vector<std::string> out;
  for (const Value& f : fields.items()) {
    const Array& d = *f.array();
    out.push_back(d[field_definition::kName].text() + "|" + d[field_definition::kType].text() + "|" +
                  d[field_definition::kWidth].text());
  }
  return out;
}

TEST_F(VdfFileTest, OpeningReadsFieldsAndCountsRecords) {
  open();
  EXPECT_EQ(field_rows(*sys(slot::kVdfFields).array()), (std::vector<std::string>{"CUST|C|30", "QTY|N|5"}));
  EXPECT_EQ(call("QV_GAVDFNAME").text(), "CUSTOMERS");
  // numbers() returns a zero-based vector while the arrays count from 1, so [1] here is the second
  // cell of the atom row, its id.
  EXPECT_EQ(numbers(row(Global::Atoms, 1))[1], sys(slot::kVdfRecordAtom).integer());
  EXPECT_EQ(sys(slot::kVdfFieldSubshell).integer(), 1);
  EXPECT_EQ(sys(slot::kVdfRecordSubshell).integer(), 2);
  EXPECT_EQ(record_count(), 0);
  EXPECT_EQ(record_number(), 0);
  EXPECT_EQ(texts(row(Global::Areas, 1)), (std::vector<std::string>{"", "CUSTOMERS"}));
  EXPECT_EQ(row(Global::Areas, 1)[area_record::kAreaNumber].integer(), 1);
}

// Closing empties the name and the field list but leaves the records in the electron table, so the
// second open counts both again and puts the cursor back to 0.
TEST_F(VdfFileTest, RecordsSurviveClosingAndReopening) {
  open();
  add_records({{"A", 1}, {"B", 2}});
  call("QV_CVDF");
  EXPECT_EQ(call("QV_GAVDFNAME").text(), "");
  EXPECT_TRUE(sys(slot::kVdfFields).array()->empty());
  EXPECT_EQ(record_count(), 2);  // the cursor and count keep their values
  open();
  EXPECT_EQ(record_count(), 2);
  EXPECT_EQ(record_number(), 0);
}

// Tries a second open while CUSTOMERS is open. All five names must leave that file open, add no
// area record and show no screen.
TEST_F(VdfFileTest, NameRules) {
  struct Case {
    const char* second_open;
    std::size_t areas_after;
    const char* open_after;
  };
  const Case cases[] = {
      {"CUSTOMERS", 1, "CUSTOMERS"},  // open already
      {"CUST", 1, "CUSTOMERS"},       // the beginning of the open name
      {"", 1, "CUSTOMERS"},
      {"customers", 1, "CUSTOMERS"},  // case-sensitive: no definition starts with it
      {"NOSUCH", 1, "CUSTOMERS"},     // undefined: not opened, the open file stays
  };
  for (const Case& c : cases) {
    // A successful open appends an area record. Without this the count would grow from case to
    // case instead of being 1.
    table(Global::Areas).clear();
    // With CUSTOMERS still open from the previous case, the open below would be ignored and would
    // record no area.
    call("QV_CVDF");
    open();
    rt.set_global(Global::Visible, true);
    // A trace screen waits for a key, so a count still at 0 after the call shows that the refused
    // open displayed nothing.
    t.console.keys_waited = 0;
    call("QV_OVDF", {c.second_open});
    rt.set_global(Global::Visible, false);
    EXPECT_EQ(table(Global::Areas).size(), c.areas_after) << c.second_open;
    EXPECT_EQ(call("QV_GAVDFNAME").text(), c.open_after) << c.second_open;
    EXPECT_EQ(t.console.keys_waited, 0) << c.second_open;
  }
}

TEST_F(VdfFileTest, AreaNumbers) {
  open();
  call("QV_CVDF");
  open();  // after a close the next open records area 0
  call("QV_CVDF");
  call("QV_SAREA", {7});
  EXPECT_EQ(call("QV_GAANUM").integer(), 7);
  open();
  // The first cell of an area record is its number. The three opens give 1 at the start, 0 after a
  // close, and 7 because QV_SAREA ran between the close and the open.
  EXPECT_EQ(numbers(*Array::make({row(Global::Areas, 1)[1], row(Global::Areas, 2)[1], row(Global::Areas, 3)[1]})),
            (std::vector<std::int64_t>{1, 0, 7}));
}

TEST_F(VdfFileTest, LastDefinitionWins) {
  // Subshells and electrons are stored only while the data section is open, so it has to be opened
  // before these declarations.
  data_section();
  call("QV_NEWSUBSHELL", {"OTHERDETAILS"});
  call("QV_NEWVAR", {"NAME_C_10", 1});
  set_flags(mode::kDataClosed, mode::kReactionClosed, mode::kNoSection);
  define("CUSTOMERS2", "OTHERDETAILS", "DATA");
  open();  // both definitions begin with CUSTOMERS: the later one is taken
  EXPECT_EQ(field_rows(*sys(slot::kVdfFields).array()), (std::vector<std::string>{"NAME|C|10"}));
}

// An electron name is cut at its first two underscores into name, type and width: A_C_1_0 becomes
// A, C and 1_0.
TEST_F(VdfFileTest, FieldNamesAndKinds) {
  data_section();
  call("QV_NEWSUBSHELL", {"ODD"});
  call("QV_NEWVAR", {"A_C_1_0", 1});   // the width keeps further underscores
  call("QV_NEWVAR", {"SKIP_C_1", 2});  // not a VARIABLE electron: no field
  call("QV_NEWVAR", {"B_N", 1});       // fewer underscores: the missing pieces are empty
  call("QV_NEWVAR", {"PLAIN", 1});
  call("QV_NEWVAR", {"D_L_1", 1});
  set_flags(mode::kDataClosed, mode::kReactionClosed, mode::kNoSection);
  define("ODDFILE", "ODD", "DATA");
  call("QV_OVDF", {"ODDFILE"});
  EXPECT_EQ(field_rows(*sys(slot::kVdfFields).array()),
            (std::vector<std::string>{"A|C|1_0", "B|N|", "PLAIN||", "D|L|1"}));
}

TEST_F(VdfFileTest, SecondOpenWithoutCloseReplacesTheFields) {
  data_section();
  call("QV_NEWSUBSHELL", {"ODETAILS"});
  call("QV_NEWVAR", {"NAME_C_10", 1});
  set_flags(mode::kDataClosed, mode::kReactionClosed, mode::kNoSection);
  define("OTHER", "ODETAILS", "DATA");
  open();
  // Taken before the second open so that the last expectation can compare the array itself and not
  // just its contents. Code holding this reference sees the new fields.
  ArrayRef fields = sys(slot::kVdfFields).array();
  call("QV_OVDF", {"OTHER"});
  EXPECT_EQ(field_rows(*sys(slot::kVdfFields).array()), (std::vector<std::string>{"NAME|C|10"}));
  EXPECT_EQ(sys(slot::kVdfFields).array(), fields);  // refilled in place
}

// Neither NODETAILS nor NODATA exists, yet the open goes through and replaces CUSTOMERS, leaving
// an empty field list, a nil record subshell and a count of 0.
TEST_F(VdfFileTest, MissingSubshellOpensWithoutFieldsOrRecords) {
  open();
  add_records({{"A", 1}});
  define("BROKEN", "NODETAILS", "NODATA");
  call("QV_OVDF", {"BROKEN"});
  EXPECT_TRUE(sys(slot::kVdfFields).array()->empty());
  EXPECT_TRUE(sys(slot::kVdfRecordSubshell).is_nil());
  EXPECT_EQ(record_count(), 0);
  // With no record to go to, moving, loading and updating must leave the record of CUSTOMERS as it
  // was.
  call("QV_GOTOFR");
  call("QV_LR");
  call("QV_UR");
  EXPECT_EQ(record_custs(), (std::vector<std::string>{"A"}));
}

TEST_F(VdfFileTest, TraceScreens) {
  rt.set_global(Global::Visible, true);
  t.console.output.clear();
  define("F", "D1", "D2");
  EXPECT_EQ(t.console.output,
            "<colour BG+/RB><clear>\n Creating New Virtual Data File...\n\n\n     File Name :F"
            "\n     Details in :FILES CUSTOMERS D1\n     Data in :FILES CUSTOMERS D2");
  // Console output accumulates, so it is emptied before the next screen is compared. The key count
  // is not reset, which is why it reaches 2 at the end, one for each screen.
  t.console.output.clear();
  open();
  EXPECT_EQ(t.console.output,
            "<colour BG+/RB><clear>\n Open Virtual Data File...\n  CUSTOMERS\n     Details :"
            "\nCUST \nC \n30 \nQTY \nN \n5 ");
  EXPECT_EQ(t.console.keys_waited, 2);
}

}  // namespace
}  // namespace qv::test
