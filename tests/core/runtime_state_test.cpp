/*
 * Checks what a fresh runtime contains and what qv_newserver adds to it. Global tables are read
 * both from C++ and by name through evaluate, so the two views have to agree. The remaining tests
 * cover the trace screen, which depends on the Visible flag, and the need for an active server
 * before a circuit is declared.
 */
#include <gtest/gtest.h>

#include "qv/servers.hpp"
#include "qv/records.hpp"
#include "test_runtime.hpp"

namespace qv {
namespace {

using test::TestRuntime;

TEST(RuntimeState, SystemMemoryStartsWithItsInitialValues) {
  TestRuntime t;
  Array& mem = t.rt.table(Global::SystemMemory);
  // Asserted first, because the slot numbers below, up to 54, index straight into the table.
  ASSERT_EQ(mem.size(), 54u);
  const std::size_t list_slots[] = {4, 9, 24, 45, 47, 48, 49, 50};
  for (std::size_t s : list_slots) {
    // The array check has to stop the test, since the next line uses the slot's array.
    ASSERT_TRUE(mem[s].is_array()) << s;
    EXPECT_TRUE(mem[s].array()->empty()) << s;
  }
  const std::pair<std::size_t, Value> scalars[] = {
      {1, 0},     {2, 0},       {3, 0},     {5, 0},     {6, 0},     {7, ""},    {8, 1},     {13, 0},
      {18, 0},    {19, 0},      {20, 0},    {23, 0},    {25, ""},   {26, ""},   {27, ""},   {28, 1},
      {29, ""},   {30, false},  {31, 0},    {32, ""},   {33, true}, {34, ""},   {37, ""},   {38, ""},
      {39, 0},    {40, false},  {41, ""},   {42, false}, {43, false}, {44, false}, {46, 0},  {54, 0},
  };
  for (const auto& [s, v] : scalars) EXPECT_TRUE(mem[s].identical(v)) << "slot " << s;
  // Every list is its own.
  EXPECT_NE(mem[4].array(), mem[9].array());
}

TEST(RuntimeState, SystemListsAreTwentyThreeSeparateLists) {
  TestRuntime t;
  Array& lists = t.rt.table(Global::SystemLists);
  ASSERT_EQ(lists.size(), 23u);
  // Pushing into list 1 and finding lists 2 to 23 empty shows that no two slots share list 1.
  lists[1].array()->push("handler");
  for (std::size_t i = 2; i <= 23; ++i) EXPECT_TRUE(lists[i].array()->empty()) << i;
}

// Names are found in either case, and an assignment made in program text is visible through flag()
// at once.
TEST(RuntimeState, GlobalsAreReachableByName) {
  TestRuntime t;
  EXPECT_TRUE(t.rt.evaluate("QV_SYSMEM[28]").identical(1));
  EXPECT_TRUE(t.rt.evaluate("qv_visible").identical(false));
  t.rt.evaluate("QV_FLAG3 := 2");
  EXPECT_EQ(t.rt.flag(Global::Flag3), 2);
  t.rt.evaluate("QV_NEWSERVER(\"S\", \"Slave\", \"E\")");
  EXPECT_TRUE(t.rt.evaluate("QV_SERVERS[1][16]").identical(false));
  EXPECT_TRUE(t.rt.evaluate("QV_AS").identical(1));
}

TEST(RuntimeState, NewServerRecordHasItsThirtyEightFields) {
  TestRuntime t;
  qv_newserver(t.rt, std::vector<Value>{"Server1", "Slave", "7"});
  Array& s = t.rt.active_server_record();
  ASSERT_EQ(s.size(), server::kFieldCount);
  EXPECT_EQ(s[server::kName].text(), "Server1");
  EXPECT_EQ(s[server::kType].text(), "Slave");
  EXPECT_EQ(s[server::kEigenvalue].text(), "7");
  EXPECT_TRUE(s[server::kDirection].identical(1));
  EXPECT_TRUE(s[server::kFirstPoll].identical(true));
  EXPECT_TRUE(s[server::kOpenConnections].is_array());
  EXPECT_TRUE(s[server::kThisObject].identical(""));
}

// The name isn't a key: the second call adds a row and makes index 2 active.
TEST(RuntimeState, TwoServersWithOneNameBothExistAndTheSecondIsActive) {
  TestRuntime t;
  qv_newserver(t.rt, std::vector<Value>{"S", "Slave", ""});
  qv_newserver(t.rt, std::vector<Value>{"S", "Slave", ""});
  EXPECT_EQ(t.rt.table(Global::Servers).size(), 2u);
  EXPECT_EQ(t.rt.active_server(), 2);
}

TEST(RuntimeState, TraceScreensOnlyWhileVisible) {
  TestRuntime t;
  qv_newserver(t.rt, std::vector<Value>{"Quiet", "Slave", ""});
  EXPECT_EQ(t.console.output, "");
  EXPECT_EQ(t.console.keys_waited, 0);

  t.rt.set_global(Global::Visible, true);
  qv_newserver(t.rt, std::vector<Value>{"Loud", "Slave", "E"});
  const std::string& out = t.console.output;
  // rfind with position 0 can match only at the start, so a result of 0 means the output begins
  // with this text. The quiet server must have left nothing before it.
  EXPECT_EQ(out.rfind("<colour BG+/RB><clear>\n Creating New Server...\n\n\n SERVER NAME                : Loud\n", 0),
            0u)
      << out;
  EXPECT_NE(out.find("\n ATOMS NUMBER               :          0"), std::string::npos);
  EXPECT_NE(out.find("\n CONNECTIONS NUMBER         :          0"), std::string::npos);
  EXPECT_EQ(t.console.keys_waited, 1);
}

TEST(RuntimeState, OperationsNeedingAnActiveServerFailWithoutOne) {
  TestRuntime t;
  // The circuit section has to be on, because in some other sections the call declares nothing,
  // and the test is after the step that needs a server.
  t.rt.set_global(Global::Flag3, mode::kCircuitSection);
  EXPECT_THROW(qv_newcircuit(t.rt, std::vector<Value>{"C"}), test::RaisedError);
}

}  // namespace
}  // namespace qv
