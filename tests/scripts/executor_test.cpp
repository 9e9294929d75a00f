/*
 * Runs short scripts and checks what a call does to the runtime around it: its frames, variables,
 * return value and errors. Each test builds a fresh ScriptRuntime, loads a source text and then
 * calls into it from C++. Frames exist only while a call is running, so some tests register a
 * native PROBE function that reads the call stack from inside the script. Errors come back as
 * test::RaisedError, and their records are read from t.errors.
 */
#include <gtest/gtest.h>

#include "script_runtime.hpp"

namespace qv {
namespace {

using test::ScriptRuntime;

// Records the innermost frames each time a script calls PROBE().
struct FrameProbe {
  std::vector<std::string> seen;
  // The registered function holds this, so the probe must stay alive as long as a script may call
  // PROBE.
  void install(Runtime& rt) {
    rt.functions().set("PROBE", [this](Runtime& r, Args) {
      std::string s;
      // Level 0 is the innermost frame, and a null frame past the outermost one ends the walk.
      for (std::size_t level = 0; const CallStack::Frame* f = r.call_stack().at_level(level); ++level)
        s += std::string(f->name) + ":" + std::to_string(f->line) + " ";
      seen.push_back(s);
      return Value();
    });
  }
};

TEST(Executor, PushesAFramePerCallWithTheCurrentLine) {
  ScriptRuntime t;
  FrameProbe probe;
  probe.install(t.rt);
  ASSERT_NE(t.load("FUNCTION Main\n"
                   "  PROBE()\n"
                   "  * a comment keeps the numbering\n"
                   "  Inner()\n"
                   "FUNCTION inner\n"
                   "  x := 1\n"
                   "  IF x == 1\n"
                   "    PROBE()\n"
                   "  ENDIF\n")
                .program,
            nullptr);
  const std::size_t depth_before = t.rt.call_stack().depth();
  t.rt.call("main", {});
  EXPECT_EQ(probe.seen, (std::vector<std::string>{"MAIN:2 ", "INNER:8 MAIN:4 "}));
  EXPECT_EQ(t.rt.call_stack().depth(), depth_before);
}

TEST(Executor, FrameNamesAreTheRegistryEntriesNames) {
  ScriptRuntime t;
  std::string_view name;
  t.rt.functions().set("PROBE", [&](Runtime& r, Args) {
    name = r.call_stack().at_level(0)->name;
    return Value();
  });
  ASSERT_NE(t.load("function Mixed\nPROBE()").program, nullptr);
  t.rt.call("MIXED", {});
  // Comparing the data pointers, not the text, shows that the frame refers to the registry entry's
  // own name and holds no copy.
  EXPECT_EQ(name.data(), t.rt.functions().find("MIXED")->name.data());
}

// Main gets one argument, so a is 1 and b is NIL when NOSUCH raises. Afterwards A must hold its
// earlier value again, and B, which did not exist before, must be absent and not merely NIL.
TEST(Executor, RestoresParametersAndTheirAbsenceEvenWhenUnwinding) {
  ScriptRuntime t;
  ASSERT_NE(t.load("FUNCTION Main(a, b)\n"
                   "  ? a, b\n"
                   "  RETURN a + NOSUCH()\n")
                .program,
            nullptr);
  t.rt.variables().set("A", Value("kept"));
  std::vector<Value> args{Value(1)};
  EXPECT_THROW(t.rt.call("MAIN", args), test::RaisedError);
  EXPECT_EQ(t.out.str(), "1 NIL\n");
  EXPECT_EQ(t.rt.variables().find("A")->text(), "kept");
  EXPECT_EQ(t.rt.variables().find("B"), nullptr);
  EXPECT_EQ(t.rt.call_stack().depth(), 0u);
}

TEST(Executor, ReturnsTheValueOrNil) {
  ScriptRuntime t;
  ASSERT_NE(t.load("FUNCTION Twice(n)\nRETURN n * 2\nPROCEDURE Nothing\n  x := 1\n").program, nullptr);
  std::vector<Value> args{Value(21)};
  EXPECT_EQ(t.rt.call("TWICE", args).integer(), 42);
  EXPECT_TRUE(t.rt.call("NOTHING", {}).is_nil());
  EXPECT_EQ(t.rt.evaluate("Twice(Twice(1))").integer(), 4);
}

struct ConditionCase {
  std::string_view source;
  std::string_view operation;
};

void PrintTo(const ConditionCase& c, std::ostream* os) { *os << c.operation; }

class NonLogicalCondition : public ::testing::TestWithParam<ConditionCase> {};

TEST_P(NonLogicalCondition, IsAnArgumentError) {
  ScriptRuntime t;
  ASSERT_NE(t.load(GetParam().source).program, nullptr);
  EXPECT_THROW(t.rt.call("MAIN", {}), test::RaisedError);
  ASSERT_EQ(t.errors.size(), 1u);
  EXPECT_EQ(t.errors[0].gen_code, gen_code::kArgument);
  EXPECT_EQ(t.errors[0].operation, GetParam().operation);
}

// The ELSEIF case needs a false IF in front of it, or its own condition would not be evaluated.
INSTANTIATE_TEST_SUITE_P(Statements, NonLogicalCondition,
                         ::testing::Values(ConditionCase{"FUNCTION Main\nIF 1\nENDIF", "IF"},
                                           ConditionCase{"FUNCTION Main\nIF .F.\nELSEIF 'x'\nENDIF", "ELSEIF"},
                                           ConditionCase{"FUNCTION Main\nDO WHILE NIL\nENDDO", "DO WHILE"}));

// Main calls itself without end, so the runtime has to raise its own error before the native stack
// runs out, and then unwind to depth 0.
TEST(Executor, RunawayScriptRecursionIsAnError) {
  ScriptRuntime t;
  ASSERT_NE(t.load("FUNCTION Main\nRETURN Main()").program, nullptr);
  EXPECT_THROW(t.rt.call("MAIN", {}), test::RaisedError);
  ASSERT_FALSE(t.errors.empty());
  EXPECT_EQ(t.errors.back().operation, "call depth");
  EXPECT_EQ(t.rt.call_stack().depth(), 0u);
}

}  // namespace
}  // namespace qv
