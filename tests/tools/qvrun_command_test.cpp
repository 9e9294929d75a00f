// qvrun as a command-line tool: the traceback of a run-time error, where the error log goes,
// a log that cannot be written, a script run by its own name, and the arguments users get wrong.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "command_run.hpp"
#include "expected_log.hpp"
#include "temp_dir.hpp"

namespace qv::test {
namespace {

constexpr int kFatalExit = 1;
// Also the status for wrong arguments: in both cases no script has run.
constexpr int kNotLoaded = 2;
const std::string kQvrun = QV_QVRUN;
const std::string kLogName = "ErrorLog.htm";

// MAIN calls MIDDLE calls INNER, which calls a function nobody defined on line 10.
const std::string kThreeDeep =
    "FUNCTION Main\n"             // 1
    "  ? \"start\"\n"             // 2
    "  Middle(2)\n"               // 3
    "RETURN NIL\n"                // 4
    "\n"                          // 5
    "FUNCTION Middle(n)\n"        // 6
    "RETURN Inner(n + 1)\n"       // 7
    "\n"                          // 8
    "FUNCTION Inner(n)\n"         // 9
    "  ? n, NoSuchFunction(n)\n"  // 10
    "RETURN n\n";                 // 11
// Compared literally, with the two spaces between the code and the text.
const std::string kUndefined = "Error BASE/1001  Undefined function: NOSUCHFUNCTION";

// The numbers are the lines of the calls in kThreeDeep, so a line added to that script shifts them
// here: 10 calls NoSuchFunction, 7 calls Inner, 3 calls Middle.
std::string traceback(const std::string& file) {
  return file + ":10: in INNER\n" + file + ":7: in MIDDLE\n" + file + ":3: in MAIN\n";
}

// What standard error shows for the three-deep failure.
std::string expected_errors(const std::string& file) {
  return "Runtime Error\n" + kUndefined + "\n\nError Details:\n" + traceback(file);
}

// Puts fixed words in place of the date and time, so that a log can be compared whole. Only the
// first stamp is replaced: a second entry would keep its own and make the comparison fail. A log
// without a stamp comes back as it is.
std::string without_stamps(const std::string& log) {
  const std::string date = "Date: ";
  const std::size_t at = log.find(date);
  if (at == std::string::npos) return log;
  // "Date: DD/MM/YY  Time: HH:MM:SS"
  constexpr std::size_t kStampLength = 30;
  // The length covers "Date: " (6), the date (8), two spaces, "Time: " (6) and the time (8): 6 + 8
  // + 2 + 6 + 8 = 30.
  return log.substr(0, at) + "Date: DATE  Time: TIME" + log.substr(at + kStampLength);
}

// The log after the three-deep failure: one entry, a line break for each of the three frames.
// The log names each script frame by file and line, innermost first, as the traceback does.
std::string expected_log(const std::string& script) {
  // The log ends its lines with CR LF, where the traceback on standard error has a plain line
  // feed.
  std::string frames;
  for (const char* frame : {":10: in INNER", ":7: in MIDDLE", ":3: in MAIN"})
    frames += "Called From: " + script + frame + "\r\n<BR>\r\n";
  // DATE and TIME are the words without_stamps leaves in the log; the two must stay the same.
  return expected_fresh_log() + expected_entry("DATE", "TIME", kUndefined, frames);
}

// The scripts and logs of a test live in `dir`, where qvrun also runs. `scratch` is handed to
// run_command and kept apart, so that checks on the contents of `dir` see only what the test and
// qvrun put there.
class QvrunCommand : public ::testing::Test {
 protected:
  // Returns the full path. A test passes either that or the bare name, which works because qvrun
  // runs in the same folder; messages repeat whichever form was given.
  std::string script(const std::string& name, const std::string& text) {
    const std::string path = dir.file(name);
    write_file(path, text);
    return path;
  }
  // Runs qvrun in the test's folder without the log variable unless `environment` sets it.
  Finished qvrun(std::vector<std::string> args, std::map<std::string, std::optional<std::string>> environment = {}) {
    // try_emplace leaves an entry the caller gave, even one holding nullopt. Without this default,
    // a variable set in the tester's own environment could send the log elsewhere.
    environment.try_emplace("QVRUN_ERROR_LOG", std::nullopt);
    return run_command({kQvrun, std::move(args), dir.path().string(), environment}, scratch);
  }

  TempDir dir;
  TempDir scratch;
};

TEST_F(QvrunCommand, FatalErrorPrintsTracebackInnermostFirstAndLogsAsBefore) {
  const std::string path = script("three.prg", kThreeDeep);
  const Finished r = qvrun({path});
  EXPECT_EQ(r.status, kFatalExit);
  EXPECT_EQ(r.out, "start\n");
  EXPECT_EQ(r.err, expected_errors(path));
  // The log is looked for in the folder qvrun ran in, since neither option nor variable names
  // another.
  EXPECT_EQ(without_stamps(read_file(dir.file(kLogName))), expected_log(path));
}

TEST_F(QvrunCommand, TracebackNamesTheFileAsGivenLikeALoadError) {
  script("three.prg", kThreeDeep);
  script("broken.prg", "FUNCTION Main\n  ? (1\n");
  const Finished failed = qvrun({"three.prg"});
  EXPECT_EQ(failed.err, expected_errors("three.prg"));
  const Finished broken = qvrun({"broken.prg"});
  EXPECT_EQ(broken.status, kNotLoaded);
  EXPECT_EQ(broken.err.rfind("broken.prg:2: ", 0), 0u) << broken.err;
}

TEST_F(QvrunCommand, AScriptWithoutMainDoesNotLoad) {
  script("helpers.prg", "FUNCTION Helper\nRETURN NIL\n");
  const Finished r = qvrun({"helpers.prg"});
  EXPECT_EQ(r.status, kNotLoaded);
  EXPECT_EQ(r.err, "helpers.prg: no FUNCTION MAIN or PROCEDURE MAIN to call\n");
  // A script that does not load is reported on standard error alone; the log is for errors of a
  // running script.
  EXPECT_FALSE(std::filesystem::exists(dir.file(kLogName)));
}

TEST_F(QvrunCommand, ErrorLogGoesWhereTheUserSays) {
  // The folder has to exist beforehand: the next test shows that a log in a missing folder is not
  // written.
  std::filesystem::create_directories(dir.path() / "logs");
  struct Case {
    const char* what;
    std::vector<std::string> options;
    std::optional<std::string> variable;
    std::string log;  // relative to the folder qvrun runs in
  };
  // Relative paths given to the option count from the folder qvrun runs in. An empty variable
  // differs from an absent one (nullopt), yet both lead to the default name.
  const Case cases[] = {
      {"default: the current folder", {}, std::nullopt, kLogName},
      {"empty variable: the default", {}, std::string(), kLogName},
      {"variable", {}, dir.file("logs/from-variable.htm"), "logs/from-variable.htm"},
      {"option", {"--error-log", "logs/from-option.htm"}, std::nullopt, "logs/from-option.htm"},
      {"option with =", {"--error-log=logs/joined.htm"}, std::nullopt, "logs/joined.htm"},
      {"option wins over variable", {"--error-log", "logs/winner.htm"}, dir.file("logs/loser.htm"), "logs/winner.htm"},
  };
  const std::string path = script("three.prg", kThreeDeep);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one folder, so a log left by the case before would raise the count below to
    // 2.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path()))
      if (entry.path().extension() == ".htm") std::filesystem::remove(entry.path());
    std::vector<std::string> args = c.options;
    args.push_back(path);
    const Finished r = qvrun(args, {{"QVRUN_ERROR_LOG", c.variable}});
    EXPECT_EQ(r.status, kFatalExit);
    EXPECT_EQ(r.err, expected_errors(path));
    EXPECT_EQ(without_stamps(read_file(dir.file(c.log))), expected_log(path));
    int logs = 0;
    // Counting every .htm file also catches a log written to the place that lost, such as
    // logs/loser.htm when the option wins over the variable.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path()))
      logs += entry.path().extension() == ".htm";
    EXPECT_EQ(logs, 1) << "only the named log is written";
  }
}

// Whatever happens to the log, the script's output, the traceback and the status must be the same
// as with a good one.
TEST_F(QvrunCommand, LogThatCannotBeWrittenHidesNothing) {
  std::filesystem::create_directories(dir.path() / "a-folder");
  const std::string path = script("three.prg", kThreeDeep);
  struct Case {
    const char* what;
    std::string log;
    std::string complaint;  // what standard error says before the error itself
  };
  // Only the missing folder brings a complaint, and it comes before the error itself. The last
  // case uses the script file as if it were a folder, so no log can exist at that path.
  const Case cases[] = {
      {"in a folder that is missing", dir.file("missing/ErrorLog.htm"),
       "Error\nCan`t open errorlog file " + dir.file("missing/ErrorLog.htm") + "\n"},
      {"a folder", dir.file("a-folder"), ""},
      {"below a file", path + "/ErrorLog.htm", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Finished r = qvrun({"--error-log", c.log, path});
    EXPECT_EQ(r.status, kFatalExit);
    EXPECT_EQ(r.out, "start\n");
    EXPECT_EQ(r.err, c.complaint + expected_errors(path));
  }
  EXPECT_TRUE(std::filesystem::is_empty(dir.path() / "a-folder"));
}

TEST_F(QvrunCommand, ScriptRunsByItsOwnNameThroughTheInterpreterLine) {
  // The system starts the program named after "#!" with the script's path and then the caller's
  // arguments, so "world" reaches Main as `who`. Fails is not defined anywhere, which gives the
  // run-time error.
  const std::string path = script("greet", "#!" + kQvrun +
                                               "\n"
                                               "FUNCTION Main(who)\n"
                                               "  ? \"Hello,\", who\n"
                                               "  Fails()\n"
                                               "RETURN NIL\n");
  // Adds the execute bit to the permissions already there; without it the file could not be
  // started by its own name.
  std::filesystem::permissions(path, std::filesystem::perms::owner_exec, std::filesystem::perm_options::add);
  const Finished r = run_command({path, {"world"}, dir.path().string(), {{"QVRUN_ERROR_LOG", std::nullopt}}}, scratch);
  EXPECT_EQ(r.status, kFatalExit);
  EXPECT_EQ(r.out, "Hello, world\n");
  // The interpreter line counts as line 1: the numbers are the file's own.
  EXPECT_NE(r.err.find("\n" + path + ":4: in MAIN\n"), std::string::npos) << r.err;
}

TEST_F(QvrunCommand, WrongArgumentsAreExplainedWithStatusTwo) {
  std::filesystem::create_directories(dir.path() / "scripts.d");
  // Its permissions are removed below. The unknown-option case passes it too, and expects the
  // complaint about the option, not about the file.
  const std::string unreadable = script("secret.prg", "FUNCTION Main\n? \"read\"\n");
  std::filesystem::permissions(unreadable, std::filesystem::perms::none);
  // Opening a FIFO for reading normally blocks until somebody writes, and /dev/zero never ends, so
  // qvrun has to refuse both by their kind instead of reading them.
  const std::string fifo = dir.file("pipe.prg");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string to_zero = dir.file("zero.prg");
  std::filesystem::create_symlink("/dev/zero", to_zero);
  // One byte over the limit named in the message: 8 * 1024 * 1024 is 8388608, and the file gets
  // 8388609. resize_file fills the added length with zeros.
  constexpr std::uintmax_t kJustTooLarge = 8 * 1024 * 1024 + 1;
  const std::string huge = script("huge.prg", "FUNCTION Main\n");
  std::filesystem::resize_file(huge, kJustTooLarge);
  const std::string not_regular = ": is not a regular file, not a script file";
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::string first_line;
  };
  const Case cases[] = {
      {"missing script", {dir.file("nowhere.prg")}, "qvrun: " + dir.file("nowhere.prg") + ": No such file or directory"},
      {"a folder", {dir.file("scripts.d")}, "qvrun: " + dir.file("scripts.d") + ": is a folder, not a script file"},
      {"unreadable", {unreadable}, "qvrun: " + unreadable + ": Permission denied"},
      {"a FIFO", {fifo}, "qvrun: " + fifo + not_regular},
      {"a device", {"/dev/zero"}, "qvrun: /dev/zero" + not_regular},
      {"a link to a device", {to_zero}, "qvrun: " + to_zero + not_regular},
      {"a huge file", {huge}, "qvrun: " + huge + ": is larger than 8388608 bytes, too large for a script"},
      {"-e without its expression", {"-e"}, "qvrun: -e needs an expression"},
      {"unknown option", {"--fast", unreadable}, "qvrun: unknown option --fast"},
      {"log option without a path", {"--error-log"}, "qvrun: --error-log needs a path"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> args = c.args;
    std::string program = kQvrun;
    // setpriv takes its own option first and then the command, so {"-e"} becomes the bounding-set
    // option, qvrun, "-e". Run plainly as root, the unreadable script would be read and its case
    // would fail.
    if (::geteuid() == 0) {
      // Root reads any file; without the capability to override permissions it reads as a user.
      args.insert(args.begin(), {"--bounding-set=-dac_override,-dac_read_search", kQvrun});
      program = "/usr/bin/setpriv";
    }
    const Finished r = run_command({program, args, dir.path().string(), {}}, scratch);
    EXPECT_EQ(r.status, kNotLoaded);
    EXPECT_EQ(r.out, "");
    // Only the first line is fixed here; what qvrun prints after it is left open.
    EXPECT_EQ(r.err.substr(0, r.err.find('\n')), c.first_line);
  }
}

// "--" ends qvrun's own options, and what follows the script's path goes to Main as text, even
// words qvrun would otherwise take as options.
TEST_F(QvrunCommand, ArgumentsAfterTheScriptBelongToIt) {
  const std::string path = script("echo.prg", "FUNCTION Main(a, b)\n? a, b\n");
  const Finished r = qvrun({"--", path, "--help", "--version"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "--help --version\n");
}

}  // namespace
}  // namespace qv::test
