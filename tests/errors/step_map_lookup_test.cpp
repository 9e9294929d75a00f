// QV_ESMAP over the movie program's step map, plus rows added for the edge cases.
#include <gtest/gtest.h>

#include <string>

#include "movie_step_map.hpp"
#include "qv/dispatch.hpp"
#include "qv/error_operations.hpp"
#include "qv/step_map_lookup.hpp"
#include "test_runtime.hpp"

namespace qv::test {
namespace {

// Looks up frames, given as a function name and a source line, and compares the whole text that
// comes back. The parameterised test runs once for each row of kFrameCases, on a fresh fixture
// whose SetUp loads the movie map and then adds resistances for the edge cases. The step line in
// the expected text is the source line less the resistance's base line. The two tests at the end
// call map_frame directly, on a runtime without step map rows and on one without tables.
struct FrameCase {
  // Becomes part of the gtest name, so labels must be unique and use only letters, digits and
  // underscores.
  const char* label;
  const char* function;
  int line;
  // Empty when the lookup has nothing to say about the frame.
  const char* expected;
};

void add_resistance(Runtime& rt, Value call_text, Value address) {
  const Value row[] = {std::move(call_text), std::move(address)};
  qv_newr(rt, row);
}

void call(Runtime& rt, std::string_view name, std::initializer_list<Value> args) {
  const std::vector<Value> list(args);
  rt.call(name, list);
}

class StepMapLookup : public ::testing::TestWithParam<FrameCase> {
 protected:
  void SetUp() override {
    load_movie_step_map(t.rt);
    Runtime& rt = t.rt;
    // A goal without a base line.
    add_resistance(rt, "GOALONLY()", "Circuits\\Solo");
    // With no base line there is no step line to work out, so the expected text stops after the
    // goal, without resistance or line end.
    call(rt, "QV_ESAGOAL", {"Circuits\\Solo", "Solo Goal"});
    // A base line and steps, but no goal: the steps are not consulted.
    add_resistance(rt, "BASEONLY()", "Circuits\\Base");
    call(rt, "QV_ESARES", {"Circuits\\Base", 10});
    call(rt, "QV_ESASTEP", {"Circuits\\Base", "Never Named", 0, 100});
    // Two resistances with the same call text: only the first (without rows) is examined.
    add_resistance(rt, "TWICE()", "Circuits\\First");
    // Had the search gone on to this row, the TWICE case would show Second Goal instead of empty
    // text.
    add_resistance(rt, "TWICE()", "Circuits\\Second");
    call(rt, "QV_ESARES", {"Circuits\\Second", 1});
    call(rt, "QV_ESAGOAL", {"Circuits\\Second", "Second Goal"});
    // Addresses compared trimmed and without regard to case; call text with blanks around it.
    add_resistance(rt, "  Padded()  ", "Circuits\\Pad");
    call(rt, "QV_ESARES", {"  circuits\\PAD", 100});
    call(rt, "QV_ESAGOAL", {"CIRCUITS\\pad  ", "Pad Goal"});
    call(rt, "QV_ESASTEP", {"circuits\\pad", "Pad Step", 1, 2});
    // Text from outside the log's markup, passed on as it is (the handler escapes it).
    add_resistance(rt, "ANGLED()", "Circuits\\<a&b>");
    // A base line of 0 still counts as one: the resistance part appears, and step line and source
    // line are equal.
    call(rt, "QV_ESARES", {"Circuits\\<a&b>", 0});
  }

  TestRuntime t;
};

TEST_P(StepMapLookup, MapsTheFrame) {
  const FrameCase& c = GetParam();
  const Value args[] = {c.function, c.line};
  EXPECT_EQ(t.rt.call("QV_ESMAP", args).text(), c.expected);
}

// The main resistance's rows: base line 53, goal "Main".
#define MAIN_AT(step, line) " Resistance: Circuits\\Main\\Main\\Main Line: " step " ( R8555908324_1() , " line " ) \r\n"

const FrameCase kFrameCases[] = {
    {"button_properties", "R8555908324_1", 72,
     "Called From:  Goal: Main Step: Button Properties" MAIN_AT("19", "72")},
    {"heading_at_base_line", "R8555908324_1", 53, "Called From:  Goal: Main Step: The First Step" MAIN_AT("0", "53")},
    {"first_range", "R8555908324_1", 54, "Called From:  Goal: Main Step: Define Window  ( win1 )" MAIN_AT("1", "54")},
    {"range_end_inclusive", "R8555908324_1", 65, "Called From:  Goal: Main Step: Window Properties" MAIN_AT("12", "65")},
    {"single_line_step", "R8555908324_1", 69, "Called From:  Goal: Main Step: Event: ON CLICK" MAIN_AT("16", "69")},
    {"last_row", "R8555908324_1", 125, "Called From:  Goal: Main Step: End of Procedure" MAIN_AT("72", "125")},
    {"past_every_range", "R8555908324_1", 126, "Called From:  Goal: Main" MAIN_AT("73", "126")},
    {"negative_step_line", "R8555908324_1", 40, "Called From:  Goal: Main" MAIN_AT("-13", "40")},
    {"line_zero", "R8555908324_1", 0, "Called From:  Goal: Main" MAIN_AT("-53", "0")},
    {"name_any_case_key_as_given", "r8555908324_1", 72,
     "Called From:  Goal: Main Step: Button Properties Resistance: Circuits\\Main\\Main\\Main Line: 19 ( "
     "r8555908324_1() , 72 ) \r\n"},
    {"resistance_without_rows", "WIN32EVENTS", 5, ""},
    {"no_resistance", "MYPLAY", 3, ""},
    {"empty_name", "", 3, ""},
    {"goal_without_base", "GOALONLY", 7, "Called From:  Goal: Solo Goal"},
    {"base_without_goal", "BASEONLY", 15, "Called From:  Resistance: Circuits\\Base Line: 5 ( BASEONLY() , 15 ) \r\n"},
    {"only_first_matching_resistance", "TWICE", 4, ""},
    {"trimmed_upper_cased", "padded", 102,
     "Called From:  Goal: Pad Goal Step: Pad Step Resistance: Circuits\\Pad Line: 2 ( padded() , 102 ) \r\n"},
    {"outside_text_as_is", "ANGLED", 4, "Called From:  Resistance: Circuits\\<a&b> Line: 4 ( ANGLED() , 4 ) \r\n"},
};

#undef MAIN_AT

INSTANTIATE_TEST_SUITE_P(Frames, StepMapLookup, ::testing::ValuesIn(kFrameCases),
                         [](const ::testing::TestParamInfo<FrameCase>& p) { return std::string(p.param.label); });

TEST(StepMapLookupEmpty, EmptyStepMapMapsNothing) {
  TestRuntime t;
  // The resistance is known but has no base line, goal or steps, so the frame that maps to Button
  // Properties elsewhere gives empty text.
  add_resistance(t.rt, Value(std::string(kMainCallText)), Value(std::string(kMainAddress)));
  EXPECT_EQ(map_frame(t.rt, kMainFunction, 72), "");
}

TEST(StepMapLookupEmpty, NoTablesAtAllRaisesNothing) {
  RecordingConsole console;
  Runtime rt{console};
  // Only the operations are registered; neither the framework nor any table is set up, and the
  // lookup must still return empty text.
  register_error_operations(rt.functions());
  EXPECT_EQ(map_frame(rt, kMainFunction, 72), "");
}

}  // namespace
}  // namespace qv::test
