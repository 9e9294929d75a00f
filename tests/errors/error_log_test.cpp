// The log operations one by one, through the registry as a script calls them.
#include <gtest/gtest.h>

#include <filesystem>

#include "expected_log.hpp"
#include "qv/error_clock.hpp"
#include "qv/error_handler.hpp"
#include "qv/error_log.hpp"
#include "qv/error_log_settings.hpp"
#include "qv/gui_kit_operations.hpp"
#include "qv/gui_kit.hpp"
#include "qv/os_program.hpp"
#include "recording_gui_kit.hpp"
#include "temp_dir.hpp"
#include "test_runtime.hpp"

namespace qv::test {
namespace {

class ErrorLog : public ::testing::Test {
 protected:
  void SetUp() override {
    auto owned = std::make_unique<RecordingGuiKit>();
    // Taken before ownership moves to the runtime, which keeps the kit for the rest of the test.
    kit = owned.get();
    t.rt.seams().gui.install(std::move(owned));
    install_error_handler(t.rt);
    path = dir.file("log.htm");
    // The path is set the way a script does it, so every log opened through HTML_ERRORLOG lands in
    // the temporary folder.
    const Value args[] = {path};
    t.rt.call("_SETERRORLOGFILE", args);
  }

  Value call(std::string_view name, std::vector<Value> args = {}) { return t.rt.call(name, args); }

  TestRuntime t;
  RecordingGuiKit* kit = nullptr;
  TempDir dir;
  std::string path;
};

struct LineCase {
  const char* label;
  const char* text;
  // Expected bytes between the fresh header and the closing tags.
  const char* written;
};

class LineText : public ErrorLog, public ::testing::WithParamInterface<LineCase> {};

TEST_P(LineText, WritesTheLine) {
  // A handle comes from HTML_ERRORLOG, goes into each write and is given up by HTML_END, which
  // also writes the closing tags; the file is read only after that.
  const Value handle = call("HTML_ERRORLOG");
  call("HTML_LINETEXT", {handle, GetParam().text});
  call("HTML_END", {handle});
  EXPECT_EQ(read_file(path), expected_fresh_log() + GetParam().written + "</BODY></HTML>");
}

// Only spaces at the very end are removed, so those before "\r\n" stay, as does a tab. Markup
// passes through unchanged: text from outside has to be escaped before it is handed to
// HTML_LINETEXT.
const LineCase kLineCases[] = {
    {"plain", "some text", "some text<BR>\r\n"},
    {"trailing_blanks_removed", "some text   ", "some text<BR>\r\n"},
    {"leading_blanks_kept", "  indented", "  indented<BR>\r\n"},
    {"line_end_kept", "ends here  \r\n", "ends here  \r\n<BR>\r\n"},
    {"trailing_tab_kept", "tab\t", "tab\t<BR>\r\n"},
    {"empty", "", "<BR>\r\n"},
    {"markup_as_given", "<b>bold</b>", "<b>bold</b><BR>\r\n"},
};

INSTANTIATE_TEST_SUITE_P(Lines, LineText, ::testing::ValuesIn(kLineCases),
                         [](const ::testing::TestParamInfo<LineCase>& p) { return std::string(p.param.label); });

TEST_F(ErrorLog, RuleAndEnd) {
  const Value handle = call("HTML_ERRORLOG");
  // Handles are zero or greater, so a caller must not take 0 for a failure but compare with
  // kNoLog.
  EXPECT_GE(handle.integer(), 0);
  call("HTML_LINE", {handle});
  call("HTML_END", {handle});
  EXPECT_EQ(read_file(path), expected_fresh_log() + "<HR>\r\n</BODY></HTML>");
}

TEST_F(ErrorLog, ExistingLogIsAppendedToWithoutHeader) {
  // Any content marks the log as started: nothing is removed or checked, and the file ends up with
  // two sets of closing tags.
  write_file(path, "previous</BODY></HTML>");
  const Value handle = call("HTML_ERRORLOG");
  call("HTML_LINE", {handle});
  call("HTML_END", {handle});
  EXPECT_EQ(read_file(path), "previous</BODY></HTML><HR>\r\n</BODY></HTML>");
}

TEST_F(ErrorLog, IniCreatesAndTruncatesWithTheGivenTitle) {
  // HTML_INI discards what the file held, where HTML_ERRORLOG would append to it.
  write_file(path, "old content");
  const Value handle = call("HTML_INI", {path, "My <i>Title</i>"});
  call("HTML_END", {handle});
  EXPECT_EQ(read_file(path), expected_header("My <i>Title</i>") + "</BODY></HTML>");
}

TEST_F(ErrorLog, IniThatCannotCreateShowsTheBox) {
  const std::string bad = dir.file("missing/x.htm");
  // A failed creation shows the box and answers kNoLog, and control returns to the script.
  EXPECT_EQ(call("HTML_INI", {bad, "T"}).integer(), kNoLog);
  ASSERT_EQ(kit->boxes.size(), 1u);
  EXPECT_EQ(kit->boxes[0].text, "Can`t open errorlog file " + bad);
  EXPECT_EQ(kit->boxes[0].title, "Error");
}

TEST_F(ErrorLog, LoggingOffTouchesNothing) {
  // The setting is checked before the file is touched, also in HTML_INI, so no empty file is left
  // behind and no box appears.
  t.rt.service<ErrorLogSettings>().logging = false;
  EXPECT_EQ(call("HTML_ERRORLOG").integer(), kNoLog);
  EXPECT_EQ(call("HTML_INI", {path, "T"}).integer(), kNoLog);
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_TRUE(kit->boxes.empty());
}

TEST_F(ErrorLog, WritesThroughOtherNumbersAreIgnored) {
  const Value handle = call("HTML_ERRORLOG");
  // Four kinds of handle are ignored without an error: a number that is not open, kNoLog, a text,
  // and a handle already ended. A script can therefore go on writing when its log could not be
  // opened.
  call("HTML_LINETEXT", {handle.integer() + 1, "not ours"});
  call("HTML_LINETEXT", {kNoLog, "no log"});
  call("HTML_LINE", {"text"});
  call("HTML_END", {handle});
  call("HTML_LINETEXT", {handle, "after the end"});
  EXPECT_EQ(read_file(path), expected_fresh_log() + "</BODY></HTML>");
}

TEST_F(ErrorLog, TheLockIsHeldWhileAHandleIsOpen) {
  const Value first = call("HTML_ERRORLOG");
  ASSERT_GE(first.integer(), 0);
  // A second opener (as another process would) waits its bounded time and gets no handle.
  TestRuntime other;
  // The second runtime shares nothing with the first but the file, so only the lock on it can hold
  // the second opener back.
  set_error_log_file(other.rt, path);
  EXPECT_EQ(html_errorlog(other.rt), kNoLog);
  call("HTML_END", {first});
  // HTML_END has released the lock, so the same call now succeeds; the new handle must be ended in
  // turn.
  const int second = html_errorlog(other.rt);
  EXPECT_GE(second, 0);
  html_end(other.rt, second);
}

struct PathCase {
  const char* path;
  const char* folder;
};

class FilePathPart : public ::testing::TestWithParam<PathCase> {};

TEST_P(FilePathPart, IsTheFolder) { EXPECT_EQ(file_path_part(GetParam().path), GetParam().folder); }

// A program directly under the root gives an empty folder, not "/", while a bare name or an empty
// path gives ".".
const PathCase kPathCases[] = {
    {"/opt/Movie Sample/bin/movie", "/opt/Movie Sample/bin"},
    {"/usr/bin/qvrun", "/usr/bin"},
    {"/qvrun", ""},
    {"relative/prog", "relative"},
    {"prog", "."},
    {"", "."},
};

INSTANTIATE_TEST_SUITE_P(Paths, FilePathPart, ::testing::ValuesIn(kPathCases));

TEST(DefaultLogPath, IsNextToTheProgramWithItsCaseKept) {
  // Only the last part of the path is replaced; the capitals in the folder names survive, which
  // matters where file names are case-sensitive.
  EXPECT_EQ(log_path_beside("/home/Me/Apps/Movie"), "/home/Me/Apps/ErrorLog.htm");
}

TEST(DefaultLogPath, ReadsTheRunningProgramWhateverTheKit) {
  TestRuntime t;
  // With the recording kit installed, the result shows that the default path is taken from the
  // running process and not from the kit.
  t.rt.seams().gui.install(std::make_unique<RecordingGuiKit>());
  install_error_handler(t.rt);
  const std::filesystem::path self = os::own_program_path();
  ASSERT_FALSE(self.empty());
  EXPECT_EQ(error_log_path(t.rt), (self.parent_path() / "ErrorLog.htm").string());
}

TEST(ProgramPath, GetExeFileNameIsTheRunningProgramWhateverTheKit) {
  TestRuntime t;
  t.rt.seams().gui.install(std::make_unique<RecordingGuiKit>());
  // Only the kit operations are registered, as GETEXEFILENAME needs no error handler.
  register_gui_kit_operations(t.rt.functions());
  const std::string path = t.rt.call("GETEXEFILENAME", {}).text();
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(path, os::own_program_path());
  EXPECT_TRUE(std::filesystem::is_regular_file(path)) << path;
}

struct StampCase {
  int year, month, day, hour, minute, second;
  const char* date;
  const char* time;
};

class Stamp : public ::testing::TestWithParam<StampCase> {};

TEST_P(Stamp, IsTwoDigitsEach) {
  const StampCase& c = GetParam();
  // Fields not set below stay zero. The table holds calendar values, so the year and month are
  // shifted to what std::tm expects.
  std::tm t{};
  t.tm_year = c.year - 1900;
  t.tm_mon = c.month - 1;
  t.tm_mday = c.day;
  t.tm_hour = c.hour;
  t.tm_min = c.minute;
  t.tm_sec = c.second;
  EXPECT_EQ(log_date_text(t), c.date);
  EXPECT_EQ(log_time_text(t), c.time);
}

// The year is cut to its last two digits: 2000 is stored as 100 and prints "00", 2105 is stored as
// 205 and prints "05".
const StampCase kStampCases[] = {
    {2024, 3, 7, 9, 5, 2, "03/07/24", "09:05:02"},
    {1999, 12, 31, 23, 59, 59, "12/31/99", "23:59:59"},
    {2000, 1, 1, 0, 0, 0, "01/01/00", "00:00:00"},
    {2105, 10, 15, 12, 30, 45, "10/15/05", "12:30:45"},
};

INSTANTIATE_TEST_SUITE_P(Stamps, Stamp, ::testing::ValuesIn(kStampCases));

}  // namespace
}  // namespace qv::test
