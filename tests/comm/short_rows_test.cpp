// Rows that a script cut short are run-time errors through the handler, never wild reads or
// writes (these cases run under AddressSanitizer too).
#include <gtest/gtest.h>

#include <string>

#include "qv/error_record.hpp"
#include "qv/runtime.hpp"
#include "test_runtime.hpp"

namespace qv {
namespace {

using test::TestRuntime;

struct ShortRow {
  const char* what;
  const char* edit;       // what the script does to the table
  const char* operation;  // what then meets the short row
};

TEST(ShortRows, AServerRowCutShortIsABoundErrorForEveryOperationOnIt) {
  const ShortRow cases[] = {
      {"one field, receive veto", "QV_SERVERS[1] := {1}", "QV_RECVETO('x')"},
      {"empty, receive veto", "QV_SERVERS[1] := {}", "QV_RECVETO('x')"},
      {"not a record, input channel", "QV_SERVERS[1] := 7", "QV_SICH('x')"},
      {"level 2, exchange step", "QV_SERVERS[1] := {1}", "QV_CVSER()"},
  };
  for (const ShortRow& c : cases) {
    SCOPED_TRACE(c.what);
    TestRuntime t;
    t.rt.evaluate("QV_NEWSERVER('A', 'Slave', '')");
    if (std::string(c.operation) == "QV_CVSER()") t.rt.evaluate("QV_SVSL('2')");
    t.rt.evaluate(c.edit);
    const ErrorRecord e = t.error_of(c.operation);
    EXPECT_EQ(e.gen_code, gen_code::kBound);
  }
}

TEST(ShortRows, AnAcceptFindsNoRequesterAmongShortRows) {
  TestRuntime t;
  t.rt.evaluate("QV_NEWSERVER('A', 'Slave', '')");
  t.rt.evaluate("QV_NEWSERVER('B', 'Slave', '')");
  t.rt.evaluate("QV_SERVERS[1] := {}");
  t.rt.evaluate("QV_ACCCON()");  // at level 1 it marks the requester; a short row is no server
  EXPECT_TRUE(t.errors.empty());
  EXPECT_TRUE(t.rt.evaluate("QV_SERVERS[2][22]").logical());
}

TEST(ShortRows, TheExchangeStepWithoutAnActiveServerIsABoundError) {
  TestRuntime t;
  t.rt.evaluate("QV_SVSL('2')");
  const ErrorRecord e = t.error_of("QV_CVSER()");
  EXPECT_EQ(e.gen_code, gen_code::kBound);
}

}  // namespace
}  // namespace qv
