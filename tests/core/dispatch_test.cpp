/*
 * Checks how an address is resolved to a stored call text and run. qv_newr stores a call text and
 * its address for the active server, qv_callr looks the address up among that server's rows and
 * runs the text, and qv_grfunc only returns the text. qv_addres queues addresses that qv_doevents
 * and qv_sleept run as idle work. The fixture's functions write to one log, from which the tests
 * read both the call order and the server switches.
 */
#include <gtest/gtest.h>

#include "qv/dispatch.hpp"
#include "qv/servers.hpp"
#include "qv/records.hpp"
#include "test_runtime.hpp"

namespace qv {
namespace {

using test::TestRuntime;

// A runtime with servers and functions that log each call with the active server.
struct Dispatch {
  TestRuntime t;
  std::vector<std::string> log;

  Dispatch() {
    for (const char* name : {"ONE", "TWO", "WIN32EVENTS"}) {
      // The closure holds this, so a Dispatch must stay where it was built: functions copied into
      // another object would still write to the first one's log. name points to a string literal
      // and outlives the loop.
      t.rt.functions().set(name, [this, name](Runtime& rt, Args args) -> Value {
        std::string entry = std::string(name) + "@" + std::to_string(rt.active_server());
        // Numbers are logged as integers and other values as text, so a call with 1 and "two" on
        // server 1 gives "WIN32EVENTS@1 1 two".
        for (const Value& a : args) entry += " " + (a.is_number() ? std::to_string(a.integer()) : a.text());
        log.push_back(entry);
        // Returning its own name lets a test see from the result which row was chosen.
        return Value(name);
      });
    }
  }
  void server(const char* name) { qv_newserver(t.rt, std::vector<Value>{name, "Slave", ""}); }
  void resistance(const char* call_text, const char* address) {
    qv_newr(t.rt, std::vector<Value>{call_text, address});
  }
  Value callr(std::string_view address) { return qv_callr(t.rt, std::vector<Value>{Value(address)}); }
  Value grfunc(std::string_view address) { return qv_grfunc(t.rt, std::vector<Value>{Value(address)}); }
};

// Outer blanks, case and a trailing argument list don't count, but the rest must match as a whole:
// "win32events()" finds WIN32EVENTS, while an address that is only a prefix finds nothing.
TEST(Dispatch, CallrMatchesTrimmedCaseInsensitiveExactAddresses) {
  Dispatch d;
  d.server("S");
  d.resistance("ONE()", "Circuits\\Main\\Main\\Main");
  d.resistance("TWO()", "Circuits\\Main\\Main\\Main");  // same address: the first one wins
  d.resistance("WIN32EVENTS()", "WIN32EVENTS");
  const std::pair<std::string_view, Value> cases[] = {
      {"Circuits\\Main\\Main\\Main", "ONE"},
      {"  circuits\\main\\main\\main  ", "ONE"},
      {"Circuits\\Main\\Main\\MainX", Value()},  // only begins with an address
      {"Circuits\\Main\\Main", Value()},
      {"WIN32EVENTS ", "WIN32EVENTS"},
      {"win32events()", "WIN32EVENTS"},
      {"", Value()},
  };
  for (const auto& [address, expected] : cases) EXPECT_TRUE(d.callr(address).identical(expected)) << address;
}

TEST(Dispatch, CallrAppendsTheArgumentList) {
  Dispatch d;
  d.server("S");
  d.resistance("WIN32EVENTS()", "WIN32EVENTS");
  d.callr("WIN32EVENTS(1, \"two\")");
  d.callr("WIN32EVENTS  ( 3 )  ");
  d.callr("WIN32EVENTS()");
  EXPECT_EQ(d.log, (std::vector<std::string>{"WIN32EVENTS@1 1 two", "WIN32EVENTS@1 3", "WIN32EVENTS@1"}));
}

TEST(Dispatch, ResistancesBelongToTheServerActiveAtRegistration) {
  Dispatch d;
  d.server("S1");
  d.resistance("ONE()", "A");
  d.server("S2");
  // Server 2 has no row for "A" yet, and the row of server 1 must not answer for it.
  EXPECT_TRUE(d.callr("A").is_nil());
  d.resistance("TWO()", "A");
  EXPECT_TRUE(d.callr("A").identical("TWO"));
  d.t.rt.set_active_server(1);
  EXPECT_TRUE(d.callr("A").identical("ONE"));
}

// The stored call text comes back and nothing runs, so the log stays empty. A trailing blank or an
// added "()" is enough to miss here, unlike with qv_callr.
TEST(Dispatch, GrfuncComparesWithoutTrimming) {
  Dispatch d;
  d.server("S");
  d.resistance("WIN32EVENTS()", "WIN32EVENTS");
  EXPECT_TRUE(d.grfunc("win32events").identical("WIN32EVENTS()"));
  EXPECT_TRUE(d.grfunc("WIN32EVENTS ").is_nil());
  EXPECT_TRUE(d.grfunc("WIN32EVENTS()").is_nil());
  EXPECT_TRUE(d.log.empty());
}

TEST(Dispatch, EditsThroughTheTableNameKeepFirstMatchOrder) {
  Dispatch d;
  d.server("S");
  // The fillers take rows 1 to 50 and Target row 51, so the row 3 edited below precedes the only
  // match. In a row, field 1 is the server, 2 the call text and 3 the address.
  for (int i = 0; i < 50; ++i) d.resistance("TWO()", ("Filler" + std::to_string(i)).c_str());
  d.resistance("TWO()", "Target");
  EXPECT_TRUE(d.callr("Target").identical("TWO"));
  // A program renames an earlier row to the same address: that row now comes first.
  d.t.rt.evaluate("QV_RESISTANCES[3][3] := \"target\"");
  d.t.rt.evaluate("QV_RESISTANCES[3][2] := \"ONE()\"");
  EXPECT_TRUE(d.callr("Target").identical("ONE"));
  // Moving it to another server hides it again.
  d.t.rt.evaluate("QV_RESISTANCES[3][1] := 9");
  EXPECT_TRUE(d.callr("Target").identical("TWO"));
  // Replacing the whole table.
  d.t.rt.evaluate("QV_RESISTANCES := {{1, \"ONE()\", \"Fresh\"}}");
  // The lookup must follow the new table: Target went away with the old rows, and the next qv_newr
  // adds to the replacement.
  EXPECT_TRUE(d.callr("Target").is_nil());
  EXPECT_TRUE(d.callr("Fresh").identical("ONE"));
  d.resistance("TWO()", "Later");
  EXPECT_TRUE(d.callr("Later").identical("TWO"));
}

TEST(Dispatch, UnknownFunctionsAndMalformedCallTextsAreRuntimeErrors) {
  Dispatch d;
  d.server("S");
  d.resistance("NOSUCH()", "Missing");
  d.resistance("ONE", "NoParens");
  d.resistance("ONE(", "Broken");
  for (std::string_view address : {"Missing", "NoParens(1)", "Broken"}) {
    EXPECT_THROW(d.callr(address), test::RaisedError) << address;
  }
  // The first recorded error comes from "Missing", the first address in the loop.
  EXPECT_EQ(d.t.errors.front().description, "Undefined function");
  EXPECT_EQ(d.t.errors.front().operation, "NOSUCH");
}

// Whether stored or made from the address's argument list, a call text runs one call or nothing.
TEST(Dispatch, CallTextsThatAreNotOneCallRunNothing) {
  Dispatch d;
  d.server("S");
  d.resistance("ONE() + TWO()", "Both");
  d.resistance("ONE()", "One");
  const std::string_view addresses[] = {"Both", "One('a') + TWO()", "One(1) .OR. TWO()", "One()[1]"};
  for (std::string_view address : addresses) {
    SCOPED_TRACE(address);
    // The runtime keeps collecting errors, so they are cleared to let the size check count this
    // address alone.
    d.t.errors.clear();
    EXPECT_THROW(d.callr(address), test::RaisedError);
    ASSERT_EQ(d.t.errors.size(), 1U);
    EXPECT_EQ(d.t.errors.front().description, "Syntax error (a call text must be one function call)");
  }
  EXPECT_TRUE(d.log.empty());
  d.callr("One(TWO())");  // a nested call is an argument
  // The argument is evaluated first: TWO logs before ONE, and its result "TWO" appears as ONE's
  // argument.
  EXPECT_EQ(d.log, (std::vector<std::string>{"TWO@1", "ONE@1 TWO"}));
}

TEST(Dispatch, DoeventsRunsEachEntryWithItsServerAndRestoresTheCaller) {
  Dispatch d;
  d.server("S1");
  d.resistance("ONE()", "Idle");
  qv_addres(d.t.rt, std::vector<Value>{"Idle"});
  d.server("S2");
  d.resistance("TWO()", "Idle");
  qv_addres(d.t.rt, std::vector<Value>{"Idle"});
  // A queued address without a resistance is passed over without an error.
  qv_addres(d.t.rt, std::vector<Value>{"Nothing registered"});
  d.server("S3");
  qv_doevents(d.t.rt);
  // Each entry runs under the server that queued it, and server 3, active at the call, is active
  // again afterwards.
  EXPECT_EQ(d.log, (std::vector<std::string>{"ONE@1", "TWO@2"}));
  EXPECT_EQ(d.t.rt.active_server(), 3);
}

TEST(Dispatch, DoeventsSkipsEntriesWhileTheActiveServerIsShutDown) {
  Dispatch d;
  d.server("S1");
  d.resistance("ONE()", "Idle");
  qv_addres(d.t.rt, std::vector<Value>{"Idle"});
  d.t.rt.active_server_record().set(server::kShutdown, true);
  qv_doevents(d.t.rt);
  EXPECT_TRUE(d.log.empty());
}

TEST(Dispatch, EntriesAddedDuringAPassRunInThatPass) {
  Dispatch d;
  d.server("S1");
  d.t.rt.functions().set("ADDER", [&](Runtime& rt, Args) -> Value {
    d.log.push_back("ADDER");
    // Appends only while Adder is alone in the list. The running pass has to notice the longer
    // list to reach the new entry.
    if (rt.table(Global::Idle).size() == 1) qv_addres(rt, std::vector<Value>{"One"});
    return {};
  });
  d.resistance("ADDER()", "Adder");
  d.resistance("ONE()", "One");
  qv_addres(d.t.rt, std::vector<Value>{"Adder"});
  qv_doevents(d.t.rt);
  EXPECT_EQ(d.log, (std::vector<std::string>{"ADDER", "ONE@1"}));
}

TEST(Dispatch, SleeptReturnsAtOnceForNothingToWaitFor) {
  Dispatch d;
  d.server("S1");
  d.resistance("ONE()", "Idle");
  qv_addres(d.t.rt, std::vector<Value>{"Idle"});
  for (const char* seconds : {"0", "abc", "-1", ""}) qv_sleept(d.t.rt, std::vector<Value>{seconds});
  EXPECT_TRUE(d.log.empty());
  // How many idle passes fit into 0.05 seconds depends on timing, so the log only has to be
  // non-empty.
  qv_sleept(d.t.rt, std::vector<Value>{"0.05"});
  EXPECT_FALSE(d.log.empty());
}

TEST(Dispatch, ReentrantCallsRestoreTheServerEachLevelChanged) {
  Dispatch d;
  int depth = 0;
  d.t.rt.functions().set("NESTED", [&](Runtime& rt, Args) -> Value {
    d.log.push_back("NESTED@" + std::to_string(rt.active_server()));
    // The counter allows one level of re-entry; without it every NESTED call would start another
    // pass and the recursion would not end.
    if (depth++ == 0) {
      qv_doevents(rt);  // re-enters the idle pass from inside an idle resistance
      d.log.push_back("after@" + std::to_string(rt.active_server()));
    }
    return {};
  });
  d.server("S1");
  d.resistance("NESTED()", "Nested");
  d.server("S2");
  d.resistance("TWO()", "Two");
  qv_addres(d.t.rt, std::vector<Value>{"Two"});
  d.t.rt.set_active_server(1);
  qv_addres(d.t.rt, std::vector<Value>{"Nested"});
  d.t.rt.set_active_server(2);
  qv_doevents(d.t.rt);
  // The outer pass logs TWO@2 and NESTED@1, the inner pass logs the same pair, and the first
  // NESTED then finds server 1 active again. The outer pass finally gives server 2 back to the
  // test.
  EXPECT_EQ(d.log, (std::vector<std::string>{"TWO@2", "NESTED@1", "TWO@2", "NESTED@1", "after@1"}));
  EXPECT_EQ(d.t.rt.active_server(), 2);
}

}  // namespace
}  // namespace qv
