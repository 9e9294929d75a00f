// QV_SEARABOUT, QV_SEAROTHER and QV_TAR over a virtual data file.
#include "vdf_fixture.hpp"

namespace qv::test {
namespace {

// Checks searches that step through the records of an open data file. SetUp runs the base fixture
// and then opens the file, so each test starts with it open and empty. The first search takes a
// condition as text, and the second goes on from the current record with the condition already
// stored. A test reads three results: the found flag, the record number, and the field variables,
// which show which record was loaded last. Conditions that cannot be evaluated count as not found,
// while one that does not parse raises an error.
class SearchTest : public VdfTest {
 protected:
  void SetUp() override {
    VdfTest::SetUp();
    open();
  }
  bool found() { return call("QV_TAR").logical(); }
};

TEST_F(SearchTest, Cases) {
  struct Case {
    std::vector<std::pair<const char*, int>> records;
    const char* condition;
    bool about_found;
    std::int64_t about_record;
    bool other_found;
    std::int64_t other_record;
    const char* loaded_cust;  // after both searches
  };
  const Case cases[] = {
      {{{"A", 1}, {"B", 2}, {"C", 3}}, "QTY = 2", true, 2, false, 3, "C"},
      {{{"A", 1}, {"B", 2}, {"C", 3}}, "QTY > 2", true, 3, false, 3, "C"},    // the last record
      {{{"A", 1}, {"B", 2}, {"C", 3}}, "QTY > 1", true, 2, true, 3, "C"},
      {{{"A", 1}, {"B", 2}, {"C", 3}}, "QTY > 9", false, 3, false, 3, "C"},   // last record loaded
      {{{"B", 1}, {"A", 2}, {"B", 3}}, "CUST == \"B\"", true, 1, true, 3, "B"},
      {{{"A", 1}, {"B", 2}}, "QTY", false, 2, false, 2, "B"},                 // not a logical value
      {{{"A", 1}, {"B", 2}}, "NOSUCHVAR > 1", false, 1, false, 2, "B"},       // cannot be evaluated
  };
  for (const Case& c : cases) {
    // Deleting shifts the current record, so the loop returns to the first one before each delete
    // until the count is 0 and the next case starts from an empty file.
    for (call("QV_GOTOFR"); record_count() > 0; call("QV_GOTOFR")) call("QV_DELTR");
    for (const auto& [cust, qty] : c.records) add(cust, qty);
    // The marker is no record's CUST, so the check on loaded_cust passes only if a search really
    // loaded a record.
    rt.variables().set("CUST", "<unset>");
    call("QV_SEARABOUT", {c.condition});
    EXPECT_EQ(found(), c.about_found) << c.condition;
    EXPECT_EQ(record_number(), c.about_record) << c.condition;
    // No argument here: the condition comes from kSearchCondition. With "QTY = 2" the first search
    // stops at record 2, and this one tests record 3, fails and stays there.
    call("QV_SEAROTHER");
    EXPECT_EQ(found(), c.other_found) << c.condition;
    EXPECT_EQ(record_number(), c.other_record) << c.condition;
    EXPECT_EQ(variable("CUST").text(), c.loaded_cust) << c.condition;
    EXPECT_EQ(sys(slot::kSearchCondition).text(), c.condition);
  }
  EXPECT_TRUE(t.errors.empty());
}

TEST_F(SearchTest, FindsEveryMatchInTurn) {
  add_records({{"A", 5}, {"B", 1}, {"C", 5}, {"D", 5}, {"E", 1}});
  std::vector<std::int64_t> hits;
  call("QV_SEARABOUT", {"QTY = 5"});
  while (found()) {
    hits.push_back(record_number());
    EXPECT_EQ(variable("QTY").integer(), 5);
    call("QV_SEAROTHER");
  }
  EXPECT_EQ(hits, (std::vector<std::int64_t>{1, 3, 4}));
  EXPECT_EQ(record_number(), 5);
}

TEST_F(SearchTest, EmptyFileLoadsNothing) {
  rt.variables().set("CUST", "kept");
  call("QV_SEARABOUT", {"QTY = 5"});
  EXPECT_FALSE(found());
  EXPECT_EQ(record_number(), 0);
  EXPECT_EQ(variable("CUST").text(), "kept");
  call("QV_SEAROTHER");
  EXPECT_FALSE(found());
}

TEST_F(SearchTest, ContinuingBeforeAnySearchFindsNothing) {
  add_records({{"A", 1}, {"B", 2}});
  // The result is set to true beforehand, so the false read below must have been written by the
  // operation itself.
  rt.set_sysmem(slot::kSearchResult, true);
  call("QV_GOTOFR");
  rt.variables().set("CUST", "kept");
  call("QV_SEAROTHER");
  EXPECT_FALSE(found());
  EXPECT_EQ(record_number(), 1);  // no condition: nothing moved, loaded or tested
  EXPECT_EQ(variable("CUST").text(), "kept");
}

TEST_F(SearchTest, ConditionThatDoesNotParseIsARunTimeError) {
  add_records({{"A", 1}});
  // The lambda lets the record be const. If nothing is raised, the failure is noted and an empty
  // record is returned, so the expectations below still run.
  const ErrorRecord e = [&] {
    try {
      call("QV_SEARABOUT", {"QTY = = 1"});
    } catch (const RaisedError& raised) {
      return raised.record;
    }
    ADD_FAILURE() << "no error raised";
    return ErrorRecord{};
  }();
  EXPECT_EQ(e.gen_code, gen_code::kSyntax);
  EXPECT_EQ(e.operation, "QTY = = 1");
  EXPECT_FALSE(found());
}

TEST_F(SearchTest, ConditionFailureLeavesTheHandlerInPlace) {
  add_records({{"A", 1}});
  call("QV_SEARABOUT", {"NOSUCHVAR"});
  EXPECT_FALSE(found());
  EXPECT_THROW(rt.evaluate("NOSUCHVAR"), RaisedError);  // the test's handler is back
}

}  // namespace
}  // namespace qv::test
