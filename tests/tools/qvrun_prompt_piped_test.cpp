// qvrun reading statements from a pipe: the prompt's rules without prompts or line editing.
// Each case is a session of its own; its outputs are compared whole.
#include <gtest/gtest.h>

#include "command_run.hpp"
#include "temp_dir.hpp"

namespace qv::test {
namespace {

const std::string kQvrun = QV_QVRUN;

// `out` and `err` are compared separately, so a session does not fix how the two are interleaved.
struct Session {
  const char* what;
  std::string input;
  std::string out;
  std::string err;
};

const Session kSessions[] = {
    {"no input at all", "", "", ""},
    {"an expression shows its value, an assignment nothing",
     "x := 6 * 7\n"
     "x\n"
     "x + 1 == 43\n"
     "\"a\" + \"b\"\n"
     "{1, \"two\", .T., NIL}\n"
     "x++\n"
     "x\n"
     "y = 2\n"
     "y == 2\n"
     "y = 3\n",
     "42\n.T.\nab\n{1, \"two\", .T., NIL}\n43\n.T.\n", ""},
    {"a function reads to the empty line and may be defined again",
     "FUNCTION Twice(n)\n"
     "LOCAL doubled := n * 2\n"
     "RETURN doubled\n"
     "\n"
     "Twice(21)\n"
     "FUNCTION Twice(n)\n"
     "RETURN n * 3\n"
     "\n"
     "Twice(21)\n",
     "42\n63\n", ""},
    {"blocks read to their ends",
     "n := 0\n"
     "DO WHILE n < 3\n"
     "  n++\n"
     "ENDDO\n"
     "IF n == 3\n"
     "  ? \"three\"\n"
     "ELSE\n"
     "  ? \"not three\"\n"
     "ENDIF\n"
     "DO CASE\n"
     "CASE n > 5\n"
     "  ? \"big\"\n"
     "OTHERWISE\n"
     "  ? \"small\"\n"
     "ENDCASE\n"
     "SWITCH n\n"
     "CASE 3\n"
     "  ? \"switched\"\n"
     "  EXIT\n"
     "ENDSWITCH\n"
     "FOR EACH c IN \"ab\"\n"
     "  ?? c\n"
     "NEXT\n"
     "?\n"
     "BEGIN SEQUENCE\n"
     "  ? 1 + \"a\"\n"
     "RECOVER USING e\n"
     "  ? \"recovered\"\n"
     "END SEQUENCE\n",
     "three\nsmall\nswitched\nab\nrecovered\n", ""},
    {"errors show their messages and the lines after them run",
     "? \"before\"\n"
     "1 + \"a\"\n"
     "? \"between\"\n"
     "? (1 +\n"
     "LOCAL x := 1\n"
     "BREAK\n"
     "? \"after\"\n",
     "before\nbetween\nafter\n",
     "Error BASE/1081  Argument error: +\n"
     "<prompt>:2: in PROMPT\n"
     "4: syntax error: unexpected end of text\n"
     "5: LOCAL belongs in a FUNCTION: at the prompt assign the variable (name := value), it stays until qvrun "
     "ends\n"
     "BREAK outside BEGIN SEQUENCE\n"},
    {"an error inside a function shows every frame, innermost first",
     "FUNCTION Inner(x)\n"
     "RETURN x + \"a\"\n"
     "\n"
     "FUNCTION Outer(x)\n"
     "RETURN Inner(x)\n"
     "\n"
     "Outer(1)\n",
     "",
     "Error BASE/1081  Argument error: +\n"
     "<prompt>:2: in INNER\n"
     "<prompt>:5: in OUTER\n"
     "<prompt>:7: in PROMPT\n"},
    {"a server, a resistance and its call over several lines",
     "FUNCTION Greet(who)\n"
     "RETURN \"Hello, \" + who\n"
     "\n"
     "ok := QV_NEWSERVER(\"Hello\", \"Slave\", \"\")\n"
     "ok := QV_NEWR(\"GREET()\", \"Greeting\")\n"
     "QV_CALLR(\"Greeting('world')\")\n"
     "QV_SERNAME()\n"
     "LEN(QV_RESISTANCES)\n",
     "Hello, world\nHELLO\n1\n", ""},
    {"a #define stays; QUIT stops reading",
     "#define GREETING \"hi\"\n"
     "GREETING + \"!\"\n"
     "QUIT\n"
     "? \"never\"\n",
     "hi!\n", ""},
    {"a built-in is never defined again",
     "FUNCTION Len(x)\n"
     "RETURN 0\n"
     "\n"
     "LEN(\"abc\")\n",
     "3\n", "1: function LEN is already defined\n"},
    {"an error names its line, counted from the input's first",
     "? 1\n"
     "IF .T.\n"
     "  ? (\n"
     "ENDIF\n"
     "#bogus\n"
     "? 2\n",
     "1\n2\n", "3: syntax error: unexpected end of text\n5: unknown directive #bogus\n"},
    {"the input ends inside a block", "? \"start\"\nIF .T.\n  ? \"inside\"\n", "start\n", "2: IF without ENDIF\n"},
};

TEST(QvrunPromptPiped, RunsEachSessionAsAPromptWould) {
  TempDir dir;
  TempDir scratch;
  // Every session starts a new qvrun, so variables, functions and #defines do not pass from one
  // case to the next.
  for (const Session& s : kSessions) {
    SCOPED_TRACE(s.what);
    // The input lies outside the folder qvrun runs in.
    const std::string input = scratch.file("input.prg");
    write_file(input, s.input);
    // The shell gives qvrun the file as its standard input, as a pipe would: no terminal.
    const Finished r = run_command({"/bin/sh", {"-c", "exec \"$0\" < \"$1\"", kQvrun, input}, dir.path().string(),
                                    {{"QVRUN_ERROR_LOG", std::nullopt}}},
                                   scratch);
    // exec replaces the shell, so this is qvrun's own status. It is 0 even for sessions with
    // errors: at the prompt an error ends its statement, not the run.
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, s.out);
    EXPECT_EQ(r.err, s.err);
  }
}

TEST(QvrunPromptPiped, DashILoadsTheScriptsFunctionsWithoutCallingMain) {
  TempDir dir;
  TempDir scratch;
  const std::string script = dir.file("lib.prg");
  // Main prints a line of its own, so a call to it would show up in the output compared below.
  write_file(script, "FUNCTION Main\n? \"main ran\"\nRETURN NIL\nFUNCTION Square(n)\nRETURN n * n\n");
  const std::string input = scratch.file("input.prg");
  // Calls the loaded Square, defines it anew and calls it again. The empty line ends the
  // definition; without it the second call would be read as part of the function.
  write_file(input, "Square(12)\nFUNCTION Square(n)\nRETURN -n\n\nSquare(12)\n");
  // The words after the command text become $0, $1 and $2: qvrun, the script and the input.
  // Quoted, they survive spaces in the folder's name.
  const Finished r = run_command(
      {"/bin/sh", {"-c", "exec \"$0\" -i \"$1\" < \"$2\"", kQvrun, script, input}, dir.path().string(), {}}, scratch);
  EXPECT_EQ(r.status, 0);
  // 12 * 12 from the script's Square, then -12 from the new one: unlike a built-in, a loaded
  // function can be replaced.
  EXPECT_EQ(r.out, "144\n-12\n");
  EXPECT_EQ(r.err, "");
}

}  // namespace
}  // namespace qv::test
