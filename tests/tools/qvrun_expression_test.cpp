// qvrun -e: one expression with the whole framework installed, shown as "?" shows it.
#include <gtest/gtest.h>

#include "command_run.hpp"
#include "temp_dir.hpp"

namespace qv::test {
namespace {

const std::string kQvrun = QV_QVRUN;
constexpr int kShown = 0;
constexpr int kRunTimeError = 1;
// Stands for a text that does not parse as well as for misused options: nothing was evaluated.
constexpr int kNoExpression = 2;

// An empty err_start asks for an empty standard error, not for any text at all.
struct Case {
  const char* what;
  std::string expression;
  int status;
  std::string out;
  std::string err_start;  // the first line(s) of standard error
};

const Case kCases[] = {
    {"a number", "6 * 7", kShown, "42\n", ""},
    {"a text", "UPPER(\"abc\") + \"d\"", kShown, "ABCd\n", ""},
    {"a logical", "LEN(\"abc\") == 3", kShown, ".T.\n", ""},
    {"an array", "{1, \"two\", {.F.}, NIL}", kShown, "{1, \"two\", {.F.}, NIL}\n", ""},
    {"a runtime table", "LEN(QV_SERVERS)", kShown, "0\n", ""},
    {"a code block's value", "EVAL({|n| n + 1}, 41)", kShown, "42\n", ""},
    {"a syntax error", "1 +", kNoExpression, "", "qvrun: -e: syntax error: unexpected end of text\n"},
    {"an empty text", "", kNoExpression, "", "qvrun: -e: syntax error: "},
    {"a run-time error", "1 + \"a\"", kRunTimeError, "", "Runtime Error\nError BASE/1081  Argument error: +\n"},
    {"a run-time error's traceback names the expression", "1 + \"a\"", kRunTimeError, "",
     "Runtime Error\nError BASE/1081  Argument error: +\n\nError Details:\n-e:1: in (expression)\n"},
    {"an unknown function", "NoSuchFunction(1)", kRunTimeError, "",
     "Runtime Error\nError BASE/1001  Undefined function: NOSUCHFUNCTION\n"},
};

TEST(QvrunExpression, ShowsTheValueOrFailsWithTheRightStatus) {
  TempDir dir;
  TempDir scratch;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    // The expression is one argument of its own, so its quotes and spaces need no quoting for a
    // shell.
    const Finished r =
        run_command({kQvrun, {"-e", c.expression}, dir.path().string(), {{"QVRUN_ERROR_LOG", std::nullopt}}}, scratch);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err.substr(0, c.err_start.size()), c.err_start) << r.err;
    // The comparison above holds for any output when err_start is empty, so the empty case needs
    // this check.
    if (c.err_start.empty()) {
      EXPECT_EQ(r.err, "");
    }
  }
}

TEST(QvrunExpression, ARunTimeErrorIsLoggedAsAScriptsIs) {
  TempDir dir;
  TempDir scratch;
  // With the variable removed and no --error-log, the log lands under its default name in the
  // folder qvrun runs in.
  const Finished r = run_command({kQvrun, {"-e", "1 + \"a\""}, dir.path().string(), {{"QVRUN_ERROR_LOG", std::nullopt}}},
                                 scratch);
  EXPECT_EQ(r.status, kRunTimeError);
  EXPECT_NE(read_file(dir.file("ErrorLog.htm")).find("Argument error"), std::string::npos);
}

TEST(QvrunExpression, MisusedOptionsAreRefused) {
  TempDir dir;
  TempDir scratch;
  struct Misuse {
    std::vector<std::string> args;
    std::string first_line;
  };
  // The expression "1" is valid, but the extra words make the whole command wrong. The empty
  // output checked below shows that its value is not printed before the refusal.
  const Misuse cases[] = {
      {{"-e"}, "qvrun: -e needs an expression"},
      {{"-e", "1", "more"}, "qvrun: unexpected more after -e EXPRESSION"},
      {{"-e", "1", "-i"}, "qvrun: -e and -i do not go together"},
      {{"-i", "lib.prg", "arg"}, "qvrun: -i takes no arguments after FILE"},
  };
  for (const Misuse& m : cases) {
    SCOPED_TRACE(m.first_line);
    const Finished r = run_command({kQvrun, m.args, dir.path().string(), {}}, scratch);
    EXPECT_EQ(r.status, kNoExpression);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.substr(0, r.err.find('\n')), m.first_line);
  }
}

}  // namespace
}  // namespace qv::test
