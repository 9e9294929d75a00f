// Start-up: the rows it leaves, the declaration mode, MAIN's variables and the step map.
#include <gtest/gtest.h>

#include "movie_fixture.hpp"
#include "qv/records.hpp"
#include "qv/step_map_lookup.hpp"

namespace qv::test {
namespace {

using Row = std::vector<Value>;

// Compares the leading fields that expected lists, so a longer row still passes. Rows and fields
// count from 1, hence i + 1. A failed assertion leaves this helper but not the calling test.
void expect_row(Runtime& rt, Global table, std::size_t pos, const Row& expected) {
  const Array& t = rt.table(table);
  ASSERT_TRUE(t.has(static_cast<std::int64_t>(pos))) << global_name(table) << " row " << pos;
  const ArrayRef& row = t.at(pos).array();
  ASSERT_TRUE(row);
  for (std::size_t i = 0; i < expected.size(); ++i)
    EXPECT_TRUE(row->at(i + 1).identical(expected[i]))
        << global_name(table) << " row " << pos << " field " << i + 1 << ": " << row->at(i + 1).text();
}

class StartUp : public MovieFixture {};

// The sizes are read inside the loop callback, while the window counts as open, not after start()
// has returned.
TEST_F(StartUp, LeavesOneRowPerDeclarationWhileTheWindowIsOpen) {
  struct Count {
    Global table;
    std::size_t rows;
  };
  const std::vector<Count> counts{{Global::Servers, 1},         {Global::Resistances, 2},   {Global::Idle, 1},
                                  {Global::Circuits, 1},        {Global::Branches, 1},      {Global::BranchResistances, 1},
                                  {Global::StepResistances, 1}, {Global::StepGoals, 1},     {Global::StepSteps, 54}};
  // Without this flag the test would pass with no check made if the loop callback did not run.
  bool looped = false;
  kit.during_loop = [&](Runtime& r) {
    looped = true;
    for (const Count& c : counts) EXPECT_EQ(r.table(c.table).size(), c.rows) << global_name(c.table);
  };
  start();
  EXPECT_TRUE(looped);
}

TEST_F(StartUp, RowsHoldTheDeclaredFields) {
  start();
  // The address ties the tables together: the second resistance row, the step resistance, the step
  // goal and the step rows all carry it.
  const Value main_address("Circuits\\Main\\Main\\Main");
  expect_row(rt(), Global::Circuits, 1, {1, 1, "Main", "", "OFF"});
  expect_row(rt(), Global::Branches, 1, {1, 1, 1, "Main", 0, "OFF"});
  expect_row(rt(), Global::BranchResistances, 1, {1, 1, 1, 1, "Main"});
  expect_row(rt(), Global::Resistances, 1, {1, "WIN32EVENTS()", "WIN32EVENTS"});
  expect_row(rt(), Global::Resistances, 2, {1, "R8555908324_1()", main_address});
  expect_row(rt(), Global::Idle, 1, {1, "WIN32EVENTS"});
  expect_row(rt(), Global::StepResistances, 1, {main_address, 53});
  expect_row(rt(), Global::StepGoals, 1, {main_address, "Main"});

  const ArrayRef& server = rt().table(Global::Servers).at(1).array();
  // The server's fields are read through named positions, so they are checked one by one. The
  // eigenvalue is the text 000, not a number.
  ASSERT_TRUE(server);
  EXPECT_EQ(server->at(server::kName).text(), "Server1");
  EXPECT_EQ(server->at(server::kType).text(), "Slave");
  EXPECT_EQ(server->at(server::kEigenvalue).text(), "000");
  EXPECT_EQ(server->at(server::kCircuitCount).integer(), 1);
  EXPECT_EQ(server->at(server::kBranchCount).integer(), 1);
  EXPECT_EQ(server->at(server::kResistanceCount).integer(), 1);
  EXPECT_EQ(rt().active_server(), 1);
}

// Spot checks of the 54 step rows. Each row holds the address, the step's name and its first and
// last line, and a one-line step repeats the number.
TEST_F(StartUp, StepRowsKeepTheirNamesAndRanges) {
  struct Step {
    std::size_t row;
    const char* name;
    int first, last;
  };
  // The library call rows lie 53 below the frame lines the button tests expect: 111 becomes 58,
  // 114 becomes 61 and 124 becomes 71.
  const std::vector<Step> steps{
      {1, "The First Step", 0, 0},
      {2, "Define Window  ( win1 )", 1, 4},
      {4, "Window Properties", 5, 12},
      {9, "Button Properties", 17, 19},
      {26, "End Of Window", 48, 49},
      {27, "Activate window", 50, 51},
      {34, "mycmd = 'open 'test.avi' type AVIvideo  alias mymovie style child parent '", 56, 56},
      {36, "Call DLL 'winmm.dll' , Function 'mciSendString' , Parameters mycmd,0&,128,0&", 58, 58},
      {40, "Call DLL 'winmm.dll' , Function 'mciSendString' , Parameters 'put mymovie window client at 90 50 400 300 ',0,128,0",
       61, 61},
      {53, "Call DLL 'winmm.dll' , Function 'mciSendString' , Parameters 'close mymovie',0,128,0", 71, 71},
      {54, "End of Procedure", 72, 72},
  };
  start();
  for (const Step& s : steps)
    expect_row(rt(), Global::StepSteps, s.row, {"Circuits\\Main\\Main\\Main", s.name, s.first, s.last});
}

TEST_F(StartUp, EndsInTheVetoSectionWithoutTraceScreens) {
  start();
  EXPECT_EQ(rt().flag(Global::Flag), 4);
  EXPECT_EQ(rt().flag(Global::Flag2), 3);
  EXPECT_EQ(rt().flag(Global::Flag3), 3);
  // Start-up must show no screen, wait for no key and report no error.
  EXPECT_FALSE(rt().visible());
  EXPECT_EQ(t.console.keys_waited, 0);
  EXPECT_TRUE(t.errors.empty());
}

// Nine arguments go in, and SP8 must be h, so the ninth neither shifts nor replaces the eighth.
TEST_F(StartUp, BindsTheFirstEightArgumentsForWhatMainCalls) {
  std::vector<Value> seen;
  // Values are copied out here because the variables are gone once MAIN returns. A missing name
  // adds a marker text, which keeps the five positions in step with the names.
  kit.during_loop = [&](Runtime& r) {
    for (const char* name : {"SP1", "SP2", "SP8", "TRUE", "FALSE"}) {
      const Value* v = r.variables().find(name);
      seen.push_back(v ? *v : Value("<none>"));
    }
  };
  start({"a", "b", "c", "d", "e", "f", "g", "h", "ninth"});
  ASSERT_EQ(seen.size(), 5u);
  EXPECT_EQ(seen[0].text(), "a");
  EXPECT_EQ(seen[1].text(), "b");
  EXPECT_EQ(seen[2].text(), "h");
  EXPECT_TRUE(seen[3].identical(Value(true)));
  EXPECT_TRUE(seen[4].identical(Value(false)));
  EXPECT_FALSE(rt().variables().exists("SP1")) << "MAIN's parameters end with MAIN";
}

TEST_F(StartUp, MissingArgumentsAreNil) {
  // Starts as a text, so the test fails if the callback does not run or SP1 is not bound at all.
  // Nil has to come from the program.
  Value sp1("<unset>");
  kit.during_loop = [&](Runtime& r) {
    if (const Value* v = r.variables().find("SP1")) sp1 = *v;
  };
  start();
  EXPECT_TRUE(sp1.is_nil());
}

// The kit records PROCESSMESSAGES, so an empty list shows that start-up did not reach the pump,
// although the idle resistance is declared.
TEST_F(StartUp, NeverCallsTheIdleResistance) {
  start();
  EXPECT_TRUE(kit.calls_of("PROCESSMESSAGES").empty());
}

TEST_F(StartUp, IdleResistancePumpsMessagesAtItsLines) {
  start();
  rt().call("WIN32EVENTS", {});
  const auto pumps = kit.calls_of("PROCESSMESSAGES");
  ASSERT_EQ(pumps.size(), 1u);
  EXPECT_EQ(pumps[0]->frames.front(), (Frame{"WIN32EVENTS", 49}));
}

// No failure is produced: the frames of an ordinary play command serve as the stack a failure
// there would have. They are mapped after start() has returned, so the lookup relies on step rows
// that outlast the run.
TEST_F(StartUp, AFailureInsideAButtonActionMapsToActivateWindow) {
  std::vector<std::string> mapped;
  kit.during_loop = [&](Runtime& r) { kit.press(r, "btnPlay"); };
  start();
  ASSERT_FALSE(kit.library_calls.empty());
  // Keeps the order of the frames, innermost first, so index 0 is MYPLAY and index 1 is
  // R8555908324_1.
  for (const Frame& f : kit.library_calls.front().frames) mapped.push_back(map_frame(rt(), f.name, f.line));
  ASSERT_GE(mapped.size(), 2u);
  EXPECT_EQ(mapped[0], "") << "MYPLAY is no resistance";
  EXPECT_NE(mapped[1].find("Step: Activate window"), std::string::npos) << mapped[1];
  EXPECT_NE(mapped[1].find("Line: 50 ( R8555908324_1() , 103 )"), std::string::npos) << mapped[1];
}

}  // namespace
}  // namespace qv::test
