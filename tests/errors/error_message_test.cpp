// ERRORMESSAGE over records as a script passes them, and the record's round trip through a Value.
#include <gtest/gtest.h>

#include "qv/error_operations.hpp"
#include "qv/error_record_value.hpp"
#include "test_runtime.hpp"

namespace qv::test {
namespace {

struct MessageCase {
  const char* label;
  // A row may be shorter than a full record; the fields left out take their defaults.
  std::vector<Value> fields;  // in table order
  const char* expected;
};

class ErrorMessage : public ::testing::TestWithParam<MessageCase> {
 protected:
  TestRuntime t;
};

TEST_P(ErrorMessage, ReadsTheRecord) {
  const Value args[] = {Value(Array::make(GetParam().fields))};
  EXPECT_EQ(t.rt.call("ERRORMESSAGE", args).text(), GetParam().expected);
}

const MessageCase kMessageCases[] = {
    {"operation", {1, 0, false, 2, "BASE", 1081, "Argument error", "", "+"}, "Error BASE/1081  Argument error: +"},
    {"file_before_operation", {21, 2, false, 2, "DBFNTX", 1001, "Open error", "QV2.DBF", "USE"},
     "Error DBFNTX/1001  Open error: QV2.DBF"},
    {"neither_file_nor_operation", {1, 0, false, 2, "BASE", 7, "Oops", "", ""}, "Error BASE/7  Oops"},
    {"warning", {1, 0, false, 1, "BASE", 1081, "Argument error", "", "+"}, "Warning BASE/1081  Argument error: +"},
    {"severity_zero", {1, 0, false, 0, "X", 1, "d", "", ""}, "Warning X/1  d"},
    {"severity_three", {1, 0, false, 3, "X", 1, "d", "", ""}, "Error X/1  d"},
    {"empty_subsystem", {1, 0, false, 2, "", 5, "d", "", ""}, "Error /5  d"},
    {"subsystem_no_text", {1, 0, false, 2, Value(), 5, "d", "", ""}, "Error ?\?\?/5  d"},
    {"subsystem_number", {1, 0, false, 2, 9, 5, "d", "", ""}, "Error ?\?\?/5  d"},
    {"sub_code_no_number", {1, 0, false, 2, "BASE", "12", "d", "", ""}, "Error BASE/???  d"},
    {"empty_description_keeps_blanks", {1, 0, false, 2, "BASE", 5, "", "", "op"}, "Error BASE/5  : op"},
    {"description_no_text", {1, 0, false, 2, "BASE", 5, Value(), "", "op"}, "Error BASE/5: op"},
    {"defaults_for_missing_fields", {5}, "Error /0  "},
    {"os_code_not_in_message", {21, 32, true, 2, "DBFNTX", 1001, "Open error", "QV1.DBF", ""},
     "Error DBFNTX/1001  Open error: QV1.DBF"},
};

INSTANTIATE_TEST_SUITE_P(Records, ErrorMessage, ::testing::ValuesIn(kMessageCases),
                         [](const ::testing::TestParamInfo<MessageCase>& p) { return std::string(p.param.label); });

TEST(ErrorRecordValue, RoundTripsEveryField) {
  // The values differ from the defaults, so a field lost on the way through the array shows up as
  // a mismatch.
  ErrorRecord e;
  e.gen_code = 21;
  e.os_code = 32;
  e.can_default = true;
  e.severity = 1;
  e.subsystem = "DBFNTX";
  e.sub_code = 1001;
  e.description = "Open error";
  e.file_name = "QV2.DBF";
  e.operation = "USE";
  const Value v = error_record_value(e);
  // The array has one element for each field, and the error_field constants are the positions to
  // read it by.
  ASSERT_EQ(v.array()->size(), error_field::kCount);
  EXPECT_EQ(v.array()->at(error_field::kFileName).text(), "QV2.DBF");
  const ErrorRecord back = error_record_from_value(v);
  EXPECT_EQ(back.gen_code, e.gen_code);
  EXPECT_EQ(back.os_code, e.os_code);
  EXPECT_EQ(back.can_default, e.can_default);
  EXPECT_EQ(back.severity, e.severity);
  EXPECT_EQ(back.subsystem, e.subsystem);
  EXPECT_EQ(back.sub_code, e.sub_code);
  EXPECT_EQ(back.description, e.description);
  EXPECT_EQ(back.file_name, e.file_name);
  EXPECT_EQ(back.operation, e.operation);
  // Compares the message too, since it is put together from several of the fields at once.
  EXPECT_EQ(error_message(back), error_message(e));
}

TEST(ErrorRecordValue, NoArrayGivesTheDefaults) {
  // A value that is no array is not an error in itself: the result is a default record, which
  // still gives a printable message with an empty subsystem, sub code 0 and two trailing blanks.
  const ErrorRecord e = error_record_from_value(Value("not a record"));
  EXPECT_EQ(e.gen_code, 0);
  EXPECT_EQ(e.severity, kErrorSeverity);
  EXPECT_FALSE(e.can_default);
  EXPECT_EQ(error_message(e), "Error /0  ");
}

}  // namespace
}  // namespace qv::test
