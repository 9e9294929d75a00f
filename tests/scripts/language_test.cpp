// The statements and scopes of the script language, each as a script and what it prints.
#include <gtest/gtest.h>

#include "qv/error_record_value.hpp"
#include "script_runtime.hpp"

namespace qv {
namespace {

using test::ScriptRuntime;

// One script and its whole expected output, line ends included. The source must define Main,
// because the test calls MAIN; the name only identifies the case when it fails.
struct Program {
  std::string_view name;
  std::string_view source;
  std::string_view printed;
};

// GoogleTest finds this overload by argument lookup and prints the short name in place of the raw
// bytes of the parameter.
void PrintTo(const Program& p, std::ostream* os) { *os << p.name; }

class Runs : public ::testing::TestWithParam<Program> {};

TEST_P(Runs, AndPrints) {
  ScriptRuntime t;
  const script::LoadResult loaded = t.load(GetParam().source);
  // Loading must succeed before the call makes sense, so this check ends the test at once and
  // shows the loader's own line and message.
  ASSERT_NE(loaded.program, nullptr) << loaded.error.line << ": " << loaded.error.message;
  t.rt.call("MAIN", {});
  EXPECT_EQ(t.out.str(), GetParam().printed);
  EXPECT_EQ(t.rt.call_stack().depth(), 0u);
  // Frames and sequences must balance however the script ended its work, including a BREAK out of
  // nested calls or a RETURN from inside a loop.
  EXPECT_EQ(t.rt.sequences().running, 0);
}

// A LOCAL statement starts afresh each time it runs, so x in the loop prints NIL twice although x
// := n ran in between. With the file-wide statics, twice becomes 20 when it is initialised; Bump
// then raises base to 11 and leaves twice alone. Blocks share the variable itself: n changed to 2
// after the block was made is what EVAL returns. Each call of Make has its own start, so a gives 1
// and then 2 while b gives 10. Reading p after Setter has returned raises an error, and that leads
// to 'gone'.
INSTANTIATE_TEST_SUITE_P(
    Scopes, Runs,
    ::testing::Values(
        Program{"local is per call", "FUNCTION Main\nLOCAL i := 1\nHelper()\n? i\nFUNCTION Helper\nLOCAL i := 10\n", "1\n"},
        Program{"undeclared assignment is process-wide",
                "FUNCTION Main\nHelper()\n? shared\nFUNCTION Helper\nshared := 'set'\n", "set\n"},
        Program{"a local hides a named variable",
                "FUNCTION Main\nx := 'named'\nShow()\n? x\nPROCEDURE Show\nLOCAL x := 'local'\n? x\n", "local\nnamed\n"},
        Program{"parameters are locals",
                "FUNCTION Main\nOuter(1)\nFUNCTION Outer(p)\nInner()\n? p\nPROCEDURE Inner\np := 'inner'\n? p\n",
                "inner\n1\n"},
        Program{"local in a loop starts again",
                "FUNCTION Main\nLOCAL n\nFOR n := 1 TO 2\n  LOCAL x\n  ? x\n  x := n\nNEXT\n", "NIL\nNIL\n"},
        Program{"private is seen by callees until its function returns",
                "FUNCTION Main\nSetter()\nBEGIN SEQUENCE\n? p\nRECOVER\n? 'gone'\nEND\n"
                "FUNCTION Setter\nPRIVATE p := 'mine'\nReader()\nFUNCTION Reader\n? p\n",
                "mine\ngone\n"},
        Program{"private restores the value it hid",
                "FUNCTION Main\np := 1\nSetter()\n? p\nFUNCTION Setter\nPRIVATE p := 2\n? p\n", "2\n1\n"},
        Program{"public starts false and keeps an existing value",
                "FUNCTION Main\nPUBLIC a\n? a\nb := 5\nPUBLIC b\n? b\nPUBLIC c := 'c'\n? c\n", ".F.\n5\nc\n"},
        Program{"static keeps its value across calls",
                "FUNCTION Main\n? Count(), Count(), Count()\nFUNCTION Count\nSTATIC n := 0\nn++\nRETURN n\n", "1 2 3\n"},
        Program{"file-wide statics are shared and initialised in order",
                "STATIC base := 10, twice := base * 2\nFUNCTION Main\nBump()\n? base, twice\nPROCEDURE Bump\nbase += 1\n",
                "11 20\n"},
        Program{"blocks capture locals by reference",
                "FUNCTION Main\nLOCAL n := 1, b := {|| n}\nn := 2\n? EVAL(b)\nEVAL({|| n := 5})\n? n\n", "2\n5\n"},
        Program{"a block outlives its function",
                "FUNCTION Main\nLOCAL c := Counter()\nEVAL(c)\nEVAL(c)\n? EVAL(c)\n"
                "FUNCTION Counter\nLOCAL n := 0\nRETURN {|| ++n}\n",
                "3\n"},
        Program{"each call makes its own captured locals",
                "FUNCTION Main\nLOCAL a := Make(1), b := Make(10)\n? EVAL(a), EVAL(b), EVAL(a)\n"
                "FUNCTION Make(start)\nRETURN {|| start++}\n",
                "1 10 2\n"},
        Program{"nested blocks reach through the block between",
                "FUNCTION Main\nLOCAL x := 'out'\nLOCAL f := {|a| {|b| x + a + b}}\n? EVAL(EVAL(f, '-'), '+')\n",
                "out-+\n"},
        Program{"a block parameter shadows a local",
                "FUNCTION Main\nLOCAL x := 1\n? EVAL({|x| x * 10}, 5), x\n", "50 1\n"}));

// FOR tests the limit before each round: counting to 3 leaves i at 4, and since the limit is read
// again, setting n to 2 in the first round ends the loop after 2. SWITCH runs on into the next arm
// until EXIT, so 1 prints "ab", 2 prints "b", 3 prints "cz" and 4 prints "z". In the shorthands,
// n++ yields 5 before adding, ++n yields 7 after it, and the compound steps take n from 5 through
// 15, 14 and 28 to 7. A bare ? only ends the line.
INSTANTIATE_TEST_SUITE_P(
    Statements, Runs,
    ::testing::Values(
        Program{"for counts up and leaves the counter past the limit",
                "FUNCTION Main\nLOCAL i\nFOR i := 1 TO 3\n?? i\nNEXT\n? '', i\n", "123 4\n"},
        Program{"for with a step down", "FUNCTION Main\nLOCAL i\nFOR i := 10 TO 1 STEP -4\n?? i, ''\nNEXT i\n? ''\n",
                "10 6 2 \n"},
        Program{"for with a fractional step", "FUNCTION Main\nLOCAL x\nFOR x := 0 TO 1 STEP 0.5\n?? x, ''\nNEXT\n? ''\n",
                "0 0.5 1 \n"},
        Program{"for that never runs", "FUNCTION Main\nLOCAL i\nFOR i := 5 TO 1\n? 'no'\nNEXT\n? i\n", "5\n"},
        Program{"for reads its limit each time round",
                "FUNCTION Main\nLOCAL i, n := 3\nFOR i := 1 TO n\nn := 2\n?? i\nNEXT\n? ''\n", "12\n"},
        Program{"for with exit and loop",
                "FUNCTION Main\nLOCAL i\nFOR i := 1 TO 10\nIF i % 2 == 0\nLOOP\nENDIF\nIF i > 6\nEXIT\nENDIF\n?? i\nNEXT\n? ''\n",
                "135\n"},
        Program{"for on a named variable", "FUNCTION Main\nFOR k = 1 TO 2\nNEXT\n? k\n", "3\n"},
        Program{"for each over an array and a text",
                "FUNCTION Main\nLOCAL x\nFOR EACH x IN {1, 'b', .T.}\n?? x, ''\nNEXT\nFOR EACH x IN 'hi'\n?? x\nNEXT\n? ''\n",
                "1 b .T. hi\n"},
        Program{"for each copies elements",
                "FUNCTION Main\nLOCAL a := {1, 2}, x\nFOR EACH x IN a\nx := 0\nNEXT\n? a[1], a[2]\n", "1 2\n"},
        Program{"return from inside loops",
                "FUNCTION Main\n? Find(7)\nFUNCTION Find(n)\nLOCAL x\nFOR EACH x IN {3, 7, 9}\nIF x == n\nRETURN 'found'\n"
                "ENDIF\nNEXT\nRETURN 'none'\n",
                "found\n"},
        Program{"do case takes the first arm that holds",
                "FUNCTION Main\nLOCAL n\nFOR n := 1 TO 3\nDO CASE\nCASE n == 1\n? 'one'\nCASE n < 3\n? 'small'\n"
                "OTHERWISE\n? 'big'\nENDCASE\nNEXT\n",
                "one\nsmall\nbig\n"},
        Program{"do case with no arm that holds", "FUNCTION Main\nDO CASE\nCASE .F.\n? 'no'\nEND CASE\n? 'after'\n", "after\n"},
        Program{"switch falls through until exit",
                "FUNCTION Main\nLOCAL n\nFOR n := 1 TO 4\nSWITCH n\nCASE 1\n?? 'a'\nCASE 2\n?? 'b'\nEXIT\nCASE 3\n?? 'c'\n"
                "OTHERWISE\n?? 'z'\nENDSWITCH\n?? '|'\nNEXT\n? ''\n",
                "ab|b|cz|z|\n"},
        Program{"exit in a switch leaves only the switch",
                "FUNCTION Main\nLOCAL i\nFOR i := 1 TO 2\nSWITCH 'x'\nCASE 'x'\nEXIT\nENDSWITCH\n?? i\nNEXT\n? ''\n", "12\n"},
        Program{"while without do", "FUNCTION Main\nLOCAL n := 0\nWHILE n < 3\nn++\nEND\n? n\n", "3\n"},
        Program{"the shorthands",
                "FUNCTION Main\nLOCAL n := 5, a := {1}\n? n++, n, ++n, n--, --n\nn += 10\nn -= 1\nn *= 2\nn /= 4\n? n\n"
                "a[1] += 4\na[1]++\n? a[1]\ns := 'a'\ns += 'b'\n? s\n",
                "5 6 7 7 5\n7\n6\nab\n"},
        Program{"= assigns as a statement and compares elsewhere",
                "FUNCTION Main\nLOCAL x\nx = 5\na = {0}\na[1] = 2\n? x = 5, a[1]\n", ".T. 2\n"},
        Program{"?? prints without a line end", "FUNCTION Main\n?? 'a', 1\n?? 'b'\n?\n?\n? 'c'\n", "a 1b\n\nc\n"},
        Program{"do with arguments calls a procedure",
                "FUNCTION Main\nDO Show WITH 1, 'two'\nDO Show\nPROCEDURE Show(a, b)\n? a, b\n", "1 two\nNIL NIL\n"},
        Program{"a continued line may start with *", "FUNCTION Main\nLOCAL x := 2 ;\n  * 3\n? x\n", "6\n"},
        Program{"a continued line and block comments",
                "FUNCTION Main\nLOCAL total := 1 + ; /* a comment */\n  2 /* three\n  lines */\n? total\n", "3\n"},
        Program{"defined names and includes of defines",
                "#define GREETING 'hi'\n#ifdef GREETING\nFUNCTION Main\n? GREETING\n#else\nFUNCTION Main\n? 'no'\n#endif\n",
                "hi\n"}));

// A sequence without RECOVER treats its two ways out differently: a BREAK stops there and the
// script goes on after END, while an error passes to the sequence around it. Deep(3) calls itself
// down to Deep(0), whose BREAK(42) crosses four frames before v receives 42. A BREAK placed after
// the inner END belongs to the outer sequence, hence the two "got" lines. Trap's PRIVATE p hides
// 'before' until the BREAK unwinds Trap, so the recovery in Main sees the old value again.
INSTANTIATE_TEST_SUITE_P(
    Sequences, Runs,
    ::testing::Values(
        Program{"break leaves the sequence with its value",
                "FUNCTION Main\nLOCAL e\nBEGIN SEQUENCE\n? 'in'\nBREAK 'why'\n? 'not here'\nRECOVER USING e\n? 'got', e\n"
                "END SEQUENCE\n? 'after'\n",
                "in\ngot why\nafter\n"},
        Program{"break from a called function",
                "FUNCTION Main\nBEGIN SEQUENCE\nDeep(3)\nRECOVER USING v\n? v\nEND\nFUNCTION Deep(n)\n"
                "IF n == 0\nBREAK(42)\nENDIF\nDeep(n - 1)\n",
                "42\n"},
        Program{"a sequence without recover goes on after its end",
                "FUNCTION Main\nBEGIN SEQUENCE\nBREAK\n? 'no'\nEND\n? 'after'\n", "after\n"},
        Program{"a sequence that ends normally skips its recovery",
                "FUNCTION Main\nBEGIN SEQUENCE\n? 'body'\nRECOVER\n? 'no'\nEND\n", "body\n"},
        Program{"an error reaches recover using as an error value",
                "FUNCTION Main\nLOCAL e\nBEGIN SEQUENCE\n? 1 + 'a'\nRECOVER USING e\n"
                "? e[1], e[5], e[6], e[7], e[9]\nEND\n",
                "1 BASE 1081 Argument error +\n"},
        Program{"a sequence without recover lets an error go to the one around it",
                "FUNCTION Main\nBEGIN SEQUENCE\nBEGIN SEQUENCE\nx := 'a' + 1\nEND\n? 'not here'\nRECOVER USING e\n"
                "? 'outer got', e[9]\nEND\n",
                "outer got +\n"},
        Program{"the innermost sequence recovers",
                "FUNCTION Main\nBEGIN SEQUENCE\nBEGIN SEQUENCE\nBREAK 'inner'\nRECOVER USING e\n? 'inner got', e\nEND\n"
                "BREAK 'outer'\nRECOVER USING e\n? 'outer got', e\nEND\n",
                "inner got inner\nouter got outer\n"},
        Program{"locals and privates are whole again after a break",
                "FUNCTION Main\nLOCAL keep := 'main'\np := 'before'\nBEGIN SEQUENCE\nTrap()\nRECOVER\n? keep, p\nEND\n"
                "FUNCTION Trap\nLOCAL other := 1\nPRIVATE p := 'trap'\nBREAK\n",
                "main before\n"}));

// A script that loads but raises an error when it runs, with the three fields of the error record
// that the test compares.
struct Failing {
  std::string_view name;
  std::string_view source;
  int gen_code;
  int sub_code;
  std::string_view operation;
};

// Names the case in a failure message by its short label, since the source spans several lines.
void PrintTo(const Failing& f, std::ostream* os) { *os << f.name; }

class FailsAtRunTime : public ::testing::TestWithParam<Failing> {};

// Errors go to the handler with their xBase codes, with the failing function's frame standing.
TEST_P(FailsAtRunTime, ThroughTheHandler) {
  ScriptRuntime t;
  const script::LoadResult loaded = t.load(GetParam().source);
  ASSERT_NE(loaded.program, nullptr) << loaded.error.message;
  try {
    t.rt.call("MAIN", {});
    // Reached only when the script raised nothing. FAIL returns from the test body, so the balance
    // checks at the end do not run in that case.
    FAIL() << "no error";
  } catch (const test::RaisedError& e) {
    EXPECT_EQ(e.record.gen_code, GetParam().gen_code);
    EXPECT_EQ(e.record.sub_code, GetParam().sub_code);
    EXPECT_EQ(e.record.operation, GetParam().operation);
  }
  // The exception has passed through the script's frames by now, so this shows that unwinding
  // removed each of them and closed the sequences that were open.
  EXPECT_EQ(t.rt.call_stack().depth(), 0u);
  EXPECT_EQ(t.rt.sequences().running, 0);
}

// A SEQUENCE without RECOVER does not hold back an error, so 1 + 'a' inside it arrives with the
// same code, 1081, as it would outside. An error raised in the RECOVER part is no longer covered
// by that sequence and goes outward too. A compound assignment reads its element first, so a[1] +=
// 1 on an empty array is a bound error, not an argument error. A start or a limit of FOR that is
// no number is reported alike, under the operation FOR.
INSTANTIATE_TEST_SUITE_P(
    Errors, FailsAtRunTime,
    ::testing::Values(
        Failing{"for start no number", "FUNCTION Main\nLOCAL i\nFOR i := 'a' TO 3\nNEXT\n", gen_code::kArgument, 1086, "FOR"},
        Failing{"for limit no number", "FUNCTION Main\nLOCAL i\nFOR i := 1 TO .T.\nNEXT\n", gen_code::kArgument, 1086, "FOR"},
        Failing{"for each over a number", "FUNCTION Main\nFOR EACH x IN 5\nNEXT\n", gen_code::kArgument, 1132, "FOR EACH"},
        Failing{"case condition no logical", "FUNCTION Main\nDO CASE\nCASE 1\nENDCASE\n", gen_code::kArgument, 1066, "CASE"},
        Failing{"increment of a text", "FUNCTION Main\nLOCAL s := 'a'\ns++\n", gen_code::kArgument, 1081, "+"},
        Failing{"compound on a missing element", "FUNCTION Main\nLOCAL a := {}\na[1] += 1\n", gen_code::kBound, 1132,
                "array access"},
        Failing{"break outside a sequence", "FUNCTION Main\nBREAK 1\n", gen_code::kArgument, 1165, "BREAK"},
        Failing{"an error in a sequence without recover",
                "FUNCTION Main\nBEGIN SEQUENCE\n? 1 + 'a'\nEND\n", gen_code::kArgument, 1081, "+"},
        Failing{"an error in a recovery goes on outward",
                "FUNCTION Main\nBEGIN SEQUENCE\nBREAK\nRECOVER USING e\n? UNDEFINED_THING\nEND\n", gen_code::kNoFunction,
                1003, "UNDEFINED_THING"}));

// Main returns the value that RECOVER USING put into e, so the error leaves the script as ordinary
// data and no exception reaches the test.
TEST(Language, AnErrorValueIsTheRecordsArray) {
  ScriptRuntime t;
  ASSERT_NE(t.load("FUNCTION Main\nLOCAL e\nBEGIN SEQUENCE\nNOSUCH()\nRECOVER USING e\nEND\nRETURN e\n").program, nullptr);
  // The conversion back into a record checks the layout of the array: the code and the operation
  // must sit where error_record_from_value reads them.
  const ErrorRecord record = error_record_from_value(t.rt.call("MAIN", {}));
  EXPECT_EQ(record.gen_code, gen_code::kNoFunction);
  EXPECT_EQ(record.operation, "NOSUCH");
  EXPECT_TRUE(t.errors.empty()) << "a recovered error never reaches the handler";
}

}  // namespace
}  // namespace qv
