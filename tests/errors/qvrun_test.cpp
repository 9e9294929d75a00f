// End to end through the script host: a script registers the movie program's resistance and step
// map, then fails inside the resistance; checked are the log, the box on standard error, the
// exit status, and several scripts failing at once.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>

#include "expected_log.hpp"
#include "movie_step_map.hpp"
#include "process.hpp"
#include "temp_dir.hpp"

namespace qv::test {
namespace {

// Builds a script whose error falls on a known step line, runs it through the script host as a
// child process, and compares the captured streams and the log byte for byte. movie_script returns
// the text together with the line numbers of the failing statement and of the call in MAIN, and
// frame_text and entry turn those numbers into expected output. run starts a script and waits for
// it; the concurrent test uses start alone and waits later. Processes within a test share one log
// path and differ by marker.
constexpr int kFatalExit = 1;
constexpr int kConcurrentScripts = 8;
// Must agree with the 19 and the step name written out in frame_text.
constexpr int kMappedStepLine = 19;  // "Button Properties"
const std::string kQvrun = QV_QVRUN;

// Escapes nothing, so the text must not contain a double quote. The backslashes of an address pass
// through unchanged.
std::string quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

// A script whose resistance R8555908324_1 runs `failing` on a line that maps to step line 19.
struct MovieScript {
  std::string text;
  // Both numbers count from 1 within text, as the host reports them.
  int failing_line = 0;
  int main_call_line = 0;
};

MovieScript movie_script(const std::string& failing) {
  std::vector<std::string> lines{
      "FUNCTION Main(logpath, marker_text)",
      "  _SETERRORLOGFILE(logpath)",
      "  QV_NEWSERVER(\"Server1\", \"Slave\", \"000\")",
      "  QV_NEWR(\"WIN32EVENTS()\", \"WIN32EVENTS\")",
      "  QV_NEWR(" + quoted(kMainCallText) + ", " + quoted(kMainAddress) + ")",
      "",  // the base line, filled in below
      "  QV_ESAGOAL(" + quoted(kMainAddress) + ", \"Main\")",
      // The resistance reads the marker: parameters are local, so it is made process-wide.
      "  PUBLIC marker := marker_text",
  };
  // Position of the blank placeholder in the list above, counted from 0; a line added before it
  // moves this index.
  const std::size_t base_line_index = 5;
  for (const StepRow& row : kMovieStepRows)
    lines.push_back("  QV_ESASTEP(" + quoted(kMainAddress) + ", " + quoted(row.name) + ", " + std::to_string(row.first_line) +
                    ", " + std::to_string(row.last_line) + ")");
  lines.push_back("  ? \"before\"");
  lines.push_back("  QV_CALLR(" + quoted(kMainAddress) + ")");
  MovieScript s;
  // The size just after a push is the 1-based number of the line pushed.
  s.main_call_line = static_cast<int>(lines.size());
  // Would appear in the captured output if control came back to MAIN after the error.
  lines.push_back("  ? \"not reached\"");
  lines.push_back("RETURN NIL");
  lines.push_back("");
  lines.push_back("FUNCTION R8555908324_1");
  // Division by zero yields 0 here and raises nothing, so the script goes on to the failing line
  // below it.
  lines.push_back("  ? \"ratio\", 7 / 0");
  lines.push_back("  " + failing);
  s.failing_line = static_cast<int>(lines.size());
  lines.push_back("RETURN NIL");
  lines[base_line_index] = "  QV_ESARES(" + quoted(kMainAddress) + ", " + std::to_string(s.failing_line - kMappedStepLine) + ")";
  for (const std::string& l : lines) s.text += l + "\n";
  return s;
}

// Takes the line in the script, not the step line; that stays 19 because the base line is derived
// from the failing line.
std::string frame_text(int line) {
  return "Called From:  Goal: Main Step: Button Properties Resistance: Circuits\\Main\\Main\\Main Line: 19 ( "
         "R8555908324_1() , " +
         std::to_string(line) + " ) \r\n";
}

std::string without_stamps(const std::string& log) {
  static const std::regex stamp("Date: \\d\\d/\\d\\d/\\d\\d  Time: \\d\\d:\\d\\d:\\d\\d");
  return std::regex_replace(log, stamp, "Date: DATE  Time: TIME");
}

class Qvrun : public ::testing::Test {
 protected:
  struct Run {
    int status;
    std::string out;
    std::string err;
  };

  std::string write_script(const std::string& name, const std::string& text) {
    const std::string path = dir.file(name);
    write_file(path, text);
    return path;
  }

  // Does not wait. The marker is passed to Main and also names the capture files, so processes
  // running together need distinct ones.
  Spawned start(const std::string& script, const std::string& marker) {
    return spawn_captured(kQvrun, {script, log_path, marker}, dir.file(marker + ".out"), dir.file(marker + ".err"));
  }

  Run run(const std::string& script, const std::string& marker) {
    const Spawned s = start(script, marker);
    EXPECT_NE(s.pid, -1);
    const int status = wait_status(s.pid);
    return {status, read_file(s.out_path), read_file(s.err_path)};
  }

  // The entry of a failure inside the resistance, with MAIN's frame below it: a script frame
  // the step map does not know, named by the script's file and line.
  std::string entry(const MovieScript& s, const std::string& message, const std::string& script) {
    // Innermost frame first. MAIN's text has its own line end before the break tag, as the mapped
    // frame's does.
    return expected_entry("DATE", "TIME", message,
                          frame_text(s.failing_line) + "<BR>\r\nCalled From: " + script + ":" +
                              std::to_string(s.main_call_line) + ": in MAIN\r\n<BR>\r\n");
  }

  TempDir dir;
  std::string log_path = dir.file("ErrorLog.htm");
};

TEST_F(Qvrun, FailureInAResistanceIsLoggedShownAndEndsWithOne) {
  const MovieScript s = movie_script("NoSuchFunction(1)");
  const std::string script = write_script("fails.prg", s.text);
  // The script writes the name in mixed case; the error reports it in upper case.
  const std::string message = "Error BASE/1001  Undefined function: NOSUCHFUNCTION";

  const Run first = run(script, "first");
  EXPECT_EQ(first.status, kFatalExit);
  EXPECT_EQ(first.out, "before\nratio 0\n");
  // Standard error has the box with terminal line breaks, then the script's traceback.
  std::string mapped = frame_text(s.failing_line);
  // On the terminal the frame ends at its closing parenthesis, without the blank and CR LF that
  // the log keeps.
  mapped.erase(mapped.find(" \r\n"));
  EXPECT_EQ(first.err, "Runtime Error\n" + message + "\n\nError Details:\n" + mapped + "\n" + script + ":" +
                           std::to_string(s.failing_line) + ": in R8555908324_1\n" + script + ":" +
                           std::to_string(s.main_call_line) + ": in MAIN\n");
  EXPECT_EQ(without_stamps(read_file(log_path)), expected_fresh_log() + entry(s, message, script));

  const Run second = run(script, "second");
  EXPECT_EQ(second.status, kFatalExit);
  // This script's error does not mention the marker, so once the stamps are replaced both entries
  // are identical. The header still appears once.
  EXPECT_EQ(without_stamps(read_file(log_path)), expected_fresh_log() + entry(s, message, script) + entry(s, message, script));
}

TEST_F(Qvrun, DivisionByZeroAloneLeavesNoLog) {
  const std::string script = write_script("divides.prg",
                                          "FUNCTION Main(logpath)\n"
                                          "  _SETERRORLOGFILE(logpath)\n"
                                          "  ? 1 / 0, 5 % 0, 2 + 3 / 0\n"
                                          "RETURN NIL\n");
  // Main takes one parameter here although start passes the marker as well; the extra argument
  // does no harm.
  const Run r = run(script, "divides");
  EXPECT_EQ(r.status, 0);
  // Both / and % by zero give 0, so the last value is 2 + 0 = 2.
  EXPECT_EQ(r.out, "0 0 2\n");
  EXPECT_EQ(r.err, "");
  // Naming a log file does not create it.
  EXPECT_FALSE(std::filesystem::exists(log_path));
}

TEST_F(Qvrun, ScriptsFailingAtOnceEachWriteOneCompleteEntry) {
  // One script serves all the processes: the marker is joined to the message at run time, so the
  // text and its line numbers are the same for each.
  const MovieScript s =
      movie_script("DEFERROR({1, 0, .F., 2, \"TEST\", 7, \"Failure of \" + marker, \"\", \"\"})");
  const std::string script = write_script("concurrent.prg", s.text);
  std::vector<Spawned> spawned;
  std::set<std::string> markers;
  for (int i = 0; i < kConcurrentScripts; ++i) {
    const std::string marker = "q" + std::to_string(i);
    markers.insert(marker);
    spawned.push_back(start(script, marker));
  }
  for (const Spawned& p : spawned) {
    ASSERT_NE(p.pid, -1);
    EXPECT_EQ(wait_status(p.pid), kFatalExit);
  }

  const std::string log = without_stamps(read_file(log_path));
  const std::string header = expected_fresh_log();
  ASSERT_EQ(log.compare(0, header.size(), header), 0) << log;
  std::string rest;
  const std::vector<std::string> entries = split_entries(log.substr(header.size()), rest);
  // Text left after the last closing tags would be an entry cut short.
  ASSERT_TRUE(rest.empty()) << rest;
  std::set<std::string> seen;
  for (const std::string& one : entries) {
    bool matched = false;
    for (const std::string& m : markers) {
      // Compares whole entries, so a match also confirms both frames and their line numbers.
      if (one == entry(s, "Error TEST/7  Failure of " + m, script)) {
        EXPECT_TRUE(seen.insert(m).second) << "twice: " << m;
        matched = true;
      }
    }
    EXPECT_TRUE(matched) << "not a complete entry: " << one;
  }
  // Catches a process that ended with the right status but left no entry.
  EXPECT_EQ(seen, markers);
}

}  // namespace
}  // namespace qv::test
