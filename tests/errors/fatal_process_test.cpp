// Real processes that end in a fatal error: the log, the box on standard error, the exit status,
// and several processes failing at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <set>

#include "expected_log.hpp"
#include "process.hpp"
#include "qv/os_log_file.hpp"
#include "temp_dir.hpp"

namespace qv::test {
namespace {

// Each test starts the helper program as a child process with the fixture's log path and a marker,
// waits for it, and compares its exit status, captured streams and log with text built here. The
// marker ends up in the error message, which tells one process's entry from another's. Date and
// time are the log's varying part, so without_stamps puts fixed words in their place before
// entry_for's text is compared.
constexpr int kFatalExit = 1;
constexpr int kConcurrentProcesses = 12;
const std::string kHelper = QV_RAISE_FATAL_HELPER;
const std::string kFrameText =
    "Called From:  Goal: Main Step: Button Properties Resistance: Circuits\\Main\\Main\\Main Line: 19 ( "
    "R8555908324_1() , 72 ) \r\n";

std::string message_for(const std::string& marker) { return "Error BASE/1081  Argument error: " + marker; }

// The helper fails in MAIN > R8555908324_1 line 72.
std::string entry_for(const std::string& marker) {
  // The helper has two frames on its stack. The inner one has text, while MAIN, unknown to the
  // step map, leaves an empty line, hence the second break.
  return expected_entry("DATE", "TIME", message_for(marker), kFrameText + "<BR>\r\n<BR>\r\n");
}

std::string without_stamps(const std::string& log) {
  static const std::regex stamp("Date: \\d\\d/\\d\\d/\\d\\d  Time: \\d\\d:\\d\\d:\\d\\d");
  return std::regex_replace(log, stamp, "Date: DATE  Time: TIME");
}

class FatalProcess : public ::testing::Test {
 protected:
  struct Run {
    int status;
    std::string out;
    std::string err;
  };

  // The marker also names the capture files, so two runs in one test need different markers. The
  // check on the pid is an EXPECT because gtest's ASSERT macros cannot be used in a function that
  // returns a value.
  Run run(const std::string& marker, std::vector<std::string> extra = {}) {
    std::vector<std::string> args{log_path, marker};
    args.insert(args.end(), extra.begin(), extra.end());
    Spawned s = spawn_captured(kHelper, args, dir.file(marker + ".out"), dir.file(marker + ".err"));
    EXPECT_NE(s.pid, -1);
    const int status = wait_status(s.pid);
    return {status, read_file(s.out_path), read_file(s.err_path)};
  }

  TempDir dir;
  // Initialised from dir, so it must stay declared after it.
  std::string log_path = dir.file("ErrorLog.htm");
};

TEST_F(FatalProcess, FirstRunCreatesTheLogShowsTheBoxAndExitsWithOne) {
  const Run r = run("first");
  EXPECT_EQ(r.status, kFatalExit);
  // The helper leaves this line in the stream's buffer, so its presence shows that the fatal exit
  // still flushes output.
  EXPECT_EQ(r.out, "before the error: first\n");
  EXPECT_EQ(r.err, "Runtime Error\n" + message_for("first") + "\r\n\r\nError Details:\r\n" + kFrameText + "\n");
  EXPECT_EQ(without_stamps(read_file(log_path)), expected_fresh_log() + entry_for("first"));
}

TEST_F(FatalProcess, SecondRunAppendsWithoutANewHeader) {
  EXPECT_EQ(run("first").status, kFatalExit);
  EXPECT_EQ(run("second").status, kFatalExit);
  EXPECT_EQ(without_stamps(read_file(log_path)), expected_fresh_log() + entry_for("first") + entry_for("second"));
}

TEST_F(FatalProcess, LoggingOffWritesNoFile) {
  const Run r = run("quiet", {"--no-log"});
  EXPECT_EQ(r.status, kFatalExit);
  EXPECT_FALSE(std::filesystem::exists(log_path));
  // Searching backwards from position 0 makes this a prefix test; the text after the message is
  // not compared.
  EXPECT_EQ(r.err.rfind("Runtime Error\n" + message_for("quiet"), 0), 0u);
}

// What the log would have received, as standard error shows it: LF line ends, no rule or tags.
std::string console_entry_for(const std::string& marker) {
  std::string entry = entry_for(marker);
  // Cuts from the rule to the end of the entry. The paragraph and break tags before it stay.
  entry.erase(entry.find("<HR>\r\n</BODY></HTML>"));
  return std::regex_replace(entry, std::regex("\r\n"), "\n");
}

TEST_F(FatalProcess, LogLockedByAnotherHolderIsLeftAloneAndTheEntryGoesToStandardError) {
  const std::string previous = expected_fresh_log() + "held</BODY></HTML>";
  write_file(log_path, previous);
  const os::LogOpen holder = os::open_log(log_path);
  ASSERT_GE(holder.fd, 0);
  ASSERT_EQ(os::try_lock_log(holder.fd), os::LockAttempt::Granted);
  // The process waits its bounded time for the lock, gives up on the log, and still ends.
  const Run r = run("blocked");
  // The lock has to outlast the child; released earlier, it would let the child append to the log.
  os::close_log(holder.fd);
  EXPECT_EQ(r.status, kFatalExit);
  EXPECT_EQ(read_file(log_path), previous);
  // The entry is not lost: standard error says the log was busy and carries the entry, then the box.
  const std::string notice =
      "The error log " + log_path + " was locked by another process for too long; this entry was not written to it:\n";
  EXPECT_EQ(without_stamps(r.err), notice + console_entry_for("blocked") + "Runtime Error\n" + message_for("blocked") +
                                       "\r\n\r\nError Details:\r\n" + kFrameText + "\n");
}

TEST_F(FatalProcess, ProcessesFailingAtOnceEachWriteOneCompleteEntry) {
  std::vector<Spawned> spawned;
  std::set<std::string> markers;
  for (int i = 0; i < kConcurrentProcesses; ++i) {
    const std::string marker = "p" + std::to_string(i);
    markers.insert(marker);
    // All processes start before the first wait, so they can overlap and compete to create the
    // log.
    spawned.push_back(spawn_captured(kHelper, {log_path, marker}, dir.file(marker + ".out"), dir.file(marker + ".err")));
  }
  for (const Spawned& s : spawned) {
    ASSERT_NE(s.pid, -1);
    EXPECT_EQ(wait_status(s.pid), kFatalExit);
  }

  const std::string log = without_stamps(read_file(log_path));
  const std::string header = expected_fresh_log();
  // Stops here if the log is shorter than the header, since the substr below would then throw.
  ASSERT_EQ(log.compare(0, header.size(), header), 0) << log;
  std::string rest;
  const std::vector<std::string> entries = split_entries(log.substr(header.size()), rest);
  ASSERT_TRUE(rest.empty()) << rest;
  std::set<std::string> seen;
  for (const std::string& entry : entries) {
    // Entries may come in any order, but each must equal a whole expected one, so mixed output or
    // a second header fails here.
    const auto found = std::find_if(markers.begin(), markers.end(), [&](const std::string& m) { return entry == entry_for(m); });
    ASSERT_NE(found, markers.end()) << "not a complete entry: " << entry;
    EXPECT_TRUE(seen.insert(*found).second) << "twice: " << *found;
  }
  EXPECT_EQ(seen, markers);
}

}  // namespace
}  // namespace qv::test
