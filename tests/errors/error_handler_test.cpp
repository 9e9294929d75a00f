// The handler's decision flow, the log entry it appends and the box it shows, in process: the
// recording kit ends the "process" by throwing, so the log and the box can be inspected.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "expected_log.hpp"
#include "movie_step_map.hpp"
#include "qv/error_clock.hpp"
#include "qv/error_handler.hpp"
#include "qv/error_log.hpp"
#include "qv/error_log_settings.hpp"
#include "qv/error_record_value.hpp"
#include "qv/gui_kit.hpp"
#include "qv/network_error.hpp"
#include "qv/os_program.hpp"
#include "recording_gui_kit.hpp"
#include "temp_dir.hpp"
#include "test_runtime.hpp"

namespace qv::test {
namespace {

// std::tm counts years from 1900 and months from 0, so this is 124 and March is 2; kDate and kTime
// are the same moment as the log prints it.
constexpr int kYear = 2024 - 1900;
constexpr int kMarch = 2;
constexpr int kDay = 7;
constexpr int kHour = 9;
constexpr int kMinute = 5;
constexpr int kSecond = 2;
const std::string kDate = "03/07/24";
const std::string kTime = "09:05:02";

const std::string kMainFrameText =
    "Called From:  Goal: Main Step: Button Properties Resistance: Circuits\\Main\\Main\\Main Line: 19 ( "
    "R8555908324_1() , 72 ) \r\n";

// The base record for most tests: an argument error ends the process even when can_default is set,
// so tests change only the fields they are about.
ErrorRecord fatal_record() { return argument_error(1081, "+"); }

class ErrorHandler : public ::testing::Test {
 protected:
  void SetUp() override {
    auto owned = std::make_unique<RecordingGuiKit>();
    // The raw pointer has to be taken before the move; afterwards the runtime owns the kit and
    // this is the test's only way to its recorded boxes and calls.
    kit = owned.get();
    rt().seams().gui.install(std::move(owned));
    install_error_handler(rt());
    // A fixed clock makes the date and time in the entry predictable, so whole log files can be
    // compared byte for byte.
    rt().service<ErrorClock>().now = [] {
      std::tm stamp{};
      stamp.tm_year = kYear;
      stamp.tm_mon = kMarch;
      stamp.tm_mday = kDay;
      stamp.tm_hour = kHour;
      stamp.tm_min = kMinute;
      stamp.tm_sec = kSecond;
      return stamp;
    };
    log_path = dir.file("ErrorLog.htm");
    set_error_log_file(rt(), log_path);
    load_movie_step_map(rt());
  }

  Runtime& rt() { return t.rt; }

  // The exit status the handler ended with; nullopt when it returned.
  std::optional<int> raise(const ErrorRecord& e) {
    // The answer of a recovered error is dropped here; the Decision test needs it and therefore
    // calls the runtime's raise itself.
    try {
      rt().raise(e);
    } catch (const ProcessEnded& ended) {
      return ended.status;
    }
    return std::nullopt;
  }

  // Raises inside MAIN line 10 > R8555908324_1 line 72 > MYPLAY line 2.
  std::optional<int> raise_in_movie_frames(const ErrorRecord& e) {
    // The guards are named locals so that all three frames are still on the stack while the
    // handler walks it.
    CallStack::Guard main(rt().call_stack(), "MAIN");
    main.line(10);
    CallStack::Guard resistance(rt().call_stack(), kMainFunction);
    resistance.line(72);
    CallStack::Guard action(rt().call_stack(), "MYPLAY");
    action.line(2);
    return raise(e);
  }

  // The walk runs from the innermost frame outwards and writes one <BR> line for each frame.
  // MYPLAY and MAIN have no step text and leave bare <BR> lines before and after the resistance's
  // line; in the box they leave nothing.
  std::string movie_frames_log() { return "<BR>\r\n" + kMainFrameText + "<BR>\r\n<BR>\r\n"; }

  TestRuntime t;
  // Borrowed from the runtime in t, and null until SetUp has run.
  RecordingGuiKit* kit = nullptr;
  TempDir dir;
  std::string log_path;
};

// --- decision flow -------------------------------------------------------------------------

struct DecisionCase {
  const char* label;
  int gen_code;
  int os_code;
  bool can_default;
  // Expected outcome: true means the exit status, a log file and one box; false means an answer to
  // the caller with neither log nor box.
  bool fatal;
  // Expected state of the network error flag afterwards, checked for fatal and recovered errors
  // alike.
  bool network_error;
};

class Decision : public ErrorHandler, public ::testing::WithParamInterface<DecisionCase> {};

TEST_P(Decision, RecoversOrEnds) {
  const DecisionCase& c = GetParam();
  ErrorRecord e = fatal_record();
  e.gen_code = c.gen_code;
  e.os_code = c.os_code;
  e.can_default = c.can_default;
  // Exactly one of these two gets filled: answer when the handler recovers, status when it ends
  // the process.
  std::optional<Value> answer;
  std::optional<int> status;
  try {
    answer = rt().raise(e);
  } catch (const ProcessEnded& ended) {
    status = ended.status;
  }
  EXPECT_EQ(rt().service<NetworkError>().flag, c.network_error);
  if (c.fatal) {
    EXPECT_EQ(status, kFatalErrorExitStatus);
    EXPECT_TRUE(std::filesystem::exists(log_path));
    ASSERT_EQ(kit->boxes.size(), 1u);
    return;
  }
  ASSERT_TRUE(answer.has_value());
  // A division by zero is answered with the number 0 so that arithmetic can go on; the other
  // recoverable errors are answered with false.
  if (c.gen_code == gen_code::kZeroDivision) {
    EXPECT_TRUE(answer->is_number());
    EXPECT_EQ(answer->number(), 0.0);
  } else {
    EXPECT_TRUE(answer->is_logical());
    EXPECT_FALSE(answer->logical());
  }
  EXPECT_FALSE(std::filesystem::exists(log_path));
  EXPECT_TRUE(kit->boxes.empty());
}

// Zero division recovers whatever the other fields say. An open error needs both can_default and
// the sharing violation: with OS code 2 it is fatal although can_default is set. An append lock
// needs only can_default, and its OS code plays no part. Only the open and append lock recoveries
// raise the network flag.
const DecisionCase kDecisionCases[] = {
    {"zero_division", gen_code::kZeroDivision, 0, false, false, false},
    {"zero_division_with_os_code", gen_code::kZeroDivision, kSharingViolation, true, false, false},
    {"open_shared_defaultable", gen_code::kOpen, kSharingViolation, true, false, true},
    {"append_lock_defaultable", gen_code::kAppendLock, 0, true, false, true},
    {"append_lock_with_os_code", gen_code::kAppendLock, kSharingViolation, true, false, true},
    {"open_shared_not_defaultable", gen_code::kOpen, kSharingViolation, false, true, false},
    {"open_other_os_code", gen_code::kOpen, 2, true, true, false},
    {"open_without_os_code", gen_code::kOpen, 0, true, true, false},
    {"append_lock_not_defaultable", gen_code::kAppendLock, 0, false, true, false},
    {"argument_error", gen_code::kArgument, 0, true, true, false},
};

// The label becomes part of the test name, so labels must be unique and use only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Flow, Decision, ::testing::ValuesIn(kDecisionCases),
                         [](const ::testing::TestParamInfo<DecisionCase>& p) { return std::string(p.param.label); });

TEST_F(ErrorHandler, DivisionByZeroInTheEvaluatorYieldsZero) {
  EXPECT_EQ(rt().evaluate("7 / 0").number(), 0.0);
  EXPECT_EQ(rt().evaluate("7 % 0").number(), 0.0);
  // The zero stands in for the failed division alone, not the whole expression: 10 / 0 gives 0 and
  // the sum is 1 + 0 = 1.
  EXPECT_EQ(rt().evaluate("1 + 10 / 0").number(), 1.0);
  EXPECT_FALSE(std::filesystem::exists(log_path));
  EXPECT_TRUE(kit->boxes.empty());
}

// --- the fatal entry -----------------------------------------------------------------------

TEST_F(ErrorHandler, FreshLogGetsHeaderRuleAndTheEntry) {
  EXPECT_EQ(raise_in_movie_frames(fatal_record()), kFatalErrorExitStatus);
  const std::string message = "Error BASE/1081  Argument error: +";
  EXPECT_EQ(read_file(log_path), expected_fresh_log() + expected_entry(kDate, kTime, message, movie_frames_log()));
  ASSERT_EQ(kit->boxes.size(), 1u);
  EXPECT_EQ(kit->boxes[0].title, "Runtime Error");
  // The box uses the same message and frame text as the log but without the <BR> lines, and frames
  // without step text are left out.
  EXPECT_EQ(kit->boxes[0].text, message + "\r\n\r\nError Details:\r\n" + kMainFrameText);
}

TEST_F(ErrorHandler, LaterEntryAppendsAfterTheClosingTags) {
  // The closing tags of the earlier entry stay where they are; the new entry follows them and no
  // second header is written.
  const std::string previous = expected_fresh_log() + "earlier entry</BODY></HTML>";
  write_file(log_path, previous);
  EXPECT_EQ(raise_in_movie_frames(fatal_record()), kFatalErrorExitStatus);
  EXPECT_EQ(read_file(log_path),
            previous + expected_entry(kDate, kTime, "Error BASE/1081  Argument error: +", movie_frames_log()));
}

TEST_F(ErrorHandler, EmptyExistingLogIsStartedWithTheHeader) {
  // The file exists but has no content, which counts as a fresh log: the header depends on
  // content, not on the file being there.
  write_file(log_path, "");
  EXPECT_EQ(raise(fatal_record()), kFatalErrorExitStatus);
  EXPECT_EQ(read_file(log_path), expected_fresh_log() + expected_entry(kDate, kTime, "Error BASE/1081  Argument error: +", ""));
}

TEST_F(ErrorHandler, WithoutFramesTheEntryHasNoFrameLines) {
  EXPECT_EQ(raise(fatal_record()), kFatalErrorExitStatus);
  EXPECT_EQ(read_file(log_path), expected_fresh_log() + expected_entry(kDate, kTime, "Error BASE/1081  Argument error: +", ""));
  // The details heading is shown even when no frame follows it.
  EXPECT_EQ(kit->boxes.at(0).text, "Error BASE/1081  Argument error: +\r\n\r\nError Details:\r\n");
}

TEST_F(ErrorHandler, TheWalkStopsAtAFrameWithoutName) {
  CallStack::Guard main(rt().call_stack(), kMainFunction);
  main.line(72);
  CallStack::Guard unnamed(rt().call_stack(), "");
  CallStack::Guard inner(rt().call_stack(), kMainFunction);
  inner.line(54);
  EXPECT_EQ(raise(fatal_record()), kFatalErrorExitStatus);
  const std::string inner_text =
      "Called From:  Goal: Main Step: Define Window  ( win1 ) Resistance: Circuits\\Main\\Main\\Main Line: 1 ( "
      "R8555908324_1() , 54 ) \r\n";
  EXPECT_EQ(read_file(log_path), expected_fresh_log() + expected_entry(kDate, kTime, "Error BASE/1081  Argument error: +",
                                                                       inner_text + "<BR>\r\n"));
}

TEST_F(ErrorHandler, OsCodeIsInLogAndDetailedBox) {
  ErrorRecord e = fatal_record();
  e.os_code = 2;
  e.description = "Open error";
  // With a file name set, the message names the file in place of the operation "+", and the OS
  // code follows in parentheses.
  e.file_name = "QV2.DBF";
  EXPECT_EQ(raise(e), kFatalErrorExitStatus);
  const std::string message = "Error BASE/1081  Open error: QV2.DBF (DOS Error 2)";
  EXPECT_EQ(read_file(log_path), expected_fresh_log() + expected_entry(kDate, kTime, message, ""));
  EXPECT_EQ(kit->boxes.at(0).text, message + "\r\n\r\nError Details:\r\n");
}

TEST_F(ErrorHandler, DetailSwitchOffShowsOnlyTheMessage) {
  const Value off[] = {false};
  // The call answers the former setting, which is true by default; the switch itself is now off.
  EXPECT_TRUE(rt().call("_LSHOWDETAILERROR", off).logical());
  ErrorRecord e = fatal_record();
  e.os_code = 2;
  EXPECT_EQ(raise_in_movie_frames(e), kFatalErrorExitStatus);
  // Turning details off also drops the OS code from the box, while the log entry keeps both the
  // code and the frames.
  EXPECT_EQ(kit->boxes.at(0).text, "Error BASE/1081  Argument error: +");
  EXPECT_EQ(read_file(log_path), expected_fresh_log() + expected_entry(kDate, kTime,
                                                                       "Error BASE/1081  Argument error: + (DOS Error 2)",
                                                                       movie_frames_log()));
}

TEST_F(ErrorHandler, WarningSeverity) {
  ErrorRecord e = fatal_record();
  e.severity = 1;
  EXPECT_EQ(raise(e), kFatalErrorExitStatus);
  // rfind with position 0 can match only at the start, so this checks the prefix. A severity of 1
  // changes the leading word but still ends the process.
  EXPECT_EQ(kit->boxes.at(0).text.rfind("Warning BASE/1081  Argument error: +\r\n", 0), 0u);
}

TEST_F(ErrorHandler, OutsideTextIsEscapedInTheLogOnly) {
  ErrorRecord e = fatal_record();
  e.description = "a<b & c>d";
  e.operation = "x<y";
  // Makes ANGLED a known function whose resistance name holds all three characters that need
  // escaping, so the frame line is tested as well as the message.
  const Value angled[] = {"ANGLED()", "Circuits\\<a&b>"};
  qv_newr(rt(), angled);
  const Value base[] = {"Circuits\\<a&b>", 0};
  rt().call("QV_ESARES", base);
  CallStack::Guard frame(rt().call_stack(), "ANGLED");
  frame.line(4);
  EXPECT_EQ(raise(e), kFatalErrorExitStatus);
  EXPECT_EQ(read_file(log_path),
            expected_fresh_log() + expected_entry(kDate, kTime, "Error BASE/1081  a&lt;b &amp; c&gt;d: x&lt;y",
                                                  "Called From:  Resistance: Circuits\\&lt;a&amp;b&gt; Line: 4 ( "
                                                  "ANGLED() , 4 ) \r\n<BR>\r\n"));
  EXPECT_EQ(kit->boxes.at(0).text, "Error BASE/1081  a<b & c>d: x<y\r\n\r\nError Details:\r\n"
                                   "Called From:  Resistance: Circuits\\<a&b> Line: 4 ( ANGLED() , 4 ) \r\n");
}

TEST_F(ErrorHandler, LoggingOffWritesNothingAndStillShowsTheBox) {
  // This setting governs the file only; the box still carries the message and the frames.
  rt().service<ErrorLogSettings>().logging = false;
  EXPECT_EQ(raise_in_movie_frames(fatal_record()), kFatalErrorExitStatus);
  EXPECT_FALSE(std::filesystem::exists(log_path));
  ASSERT_EQ(kit->boxes.size(), 1u);
  EXPECT_EQ(kit->boxes[0].text, "Error BASE/1081  Argument error: +\r\n\r\nError Details:\r\n" + kMainFrameText);
}

TEST_F(ErrorHandler, LogThatCannotBeCreatedIsReportedFirst) {
  // The parent folder does not exist, so creating the log fails. That failure gets its own box
  // first, then the original error is shown and the process ends with the usual status.
  const std::string missing = dir.file("no-such-folder/ErrorLog.htm");
  set_error_log_file(rt(), missing);
  EXPECT_EQ(raise(fatal_record()), kFatalErrorExitStatus);
  ASSERT_EQ(kit->boxes.size(), 2u);
  EXPECT_EQ(kit->boxes[0].text, "Can`t open errorlog file " + missing);
  EXPECT_EQ(kit->boxes[0].title, "Error");
  EXPECT_EQ(kit->boxes[1].title, "Runtime Error");
}

TEST_F(ErrorHandler, LogThatCannotBeOpenedIsSkippedSilently) {
  // Something already exists at the path, so this is a failure to open and not to create; unlike a
  // failed creation it shows no box of its own.
  std::filesystem::create_directory(log_path);  // a folder where the file should be
  EXPECT_EQ(raise(fatal_record()), kFatalErrorExitStatus);
  ASSERT_EQ(kit->boxes.size(), 1u);
  EXPECT_EQ(kit->boxes[0].title, "Runtime Error");
}

TEST_F(ErrorHandler, HotKeysAndFontsAreReleasedAndTablesClosed) {
  // Types are matched with their case: "HOTKEY" is released, "hotkey" is left alone. The font is
  // the third entry and is erased as 3, although the entry itself carries 9.
  kit->controls = {{"BUTTON", 7, 1}, {"HOTKEY", 42, 3}, {"FONT", 0, 9}, {"hotkey", 42, 4}};
  int closed = 0;
  // Capturing the counter by reference is fine because the hook runs inside the raise below, while
  // the local is still alive.
  rt().seams().storage.close_all_tables = [&closed](Runtime&) { ++closed; };
  EXPECT_EQ(raise(fatal_record()), kFatalErrorExitStatus);
  EXPECT_EQ(kit->calls, (std::vector<std::string>{"release_hot_key 42 3", "erase_font 3"}));
  EXPECT_EQ(closed, 1);
}

TEST_F(ErrorHandler, AnErrorWhileClosingTablesEndsWithoutASecondEntry) {
  // Tables are closed after the entry is written and before the box is shown. The nested error
  // therefore finds the first entry complete, adds none of its own, and its message is the only
  // box, since the process ends before the first error gets one.
  rt().seams().storage.close_all_tables = [](Runtime& r) { r.raise(bound_error("closing")); };
  EXPECT_EQ(raise(fatal_record()), kFatalErrorExitStatus);
  EXPECT_EQ(read_file(log_path), expected_fresh_log() + expected_entry(kDate, kTime, "Error BASE/1081  Argument error: +", ""));
  ASSERT_EQ(kit->boxes.size(), 1u);
  EXPECT_EQ(kit->boxes[0].text, "Error BASE/1132  Bound error: closing");
}

// --- the operations through the registry ----------------------------------------------------

TEST_F(ErrorHandler, ShowErrorWithoutRecordShowsTheText) {
  rt().service<ErrorLogSettings>().show_detail = false;
  // An empty Value in place of the record leaves nothing to build a message from, so the given
  // text is shown as it is.
  const Value args[] = {"just this", Value()};
  try {
    rt().call("SHOWERROR", args);
    // SHOWERROR has to end the process; coming back normally is a failure.
    ADD_FAILURE() << "SHOWERROR returned";
  } catch (const ProcessEnded& ended) {
    EXPECT_EQ(ended.status, kFatalErrorExitStatus);
  }
  EXPECT_EQ(kit->boxes.at(0).text, "just this");
}

TEST_F(ErrorHandler, ShowErrorWithRecordAndDetailOffShowsItsMessage) {
  rt().service<ErrorLogSettings>().show_detail = false;
  // With details off and a record present, the box text is built from the record and "detail" is
  // not shown.
  const Value args[] = {"detail", error_record_value(fatal_record())};
  EXPECT_THROW(rt().call("SHOWERROR", args), ProcessEnded);
  EXPECT_EQ(kit->boxes.at(0).text, "Error BASE/1081  Argument error: +");
}

TEST_F(ErrorHandler, DefErrorTakesARecordValue) {
  // DEFERROR makes the same decision as a raised error, but takes the record as an array value and
  // hands its answer back to the script.
  const Value zero_division_record[] = {error_record_value(zero_division(1340, "/"))};
  EXPECT_EQ(rt().call("DEFERROR", zero_division_record).number(), 0.0);
  ErrorRecord lock = fatal_record();
  lock.gen_code = gen_code::kAppendLock;
  lock.can_default = true;
  const Value lock_record[] = {error_record_value(lock)};
  EXPECT_FALSE(rt().call("DEFERROR", lock_record).logical());
  // Recovering from the lock error above has set the flag that NETERR reads.
  EXPECT_TRUE(rt().call("NETERR", {}).logical());
  EXPECT_FALSE(std::filesystem::exists(log_path));
}

TEST_F(ErrorHandler, ErrorSysInstallsTheHandlerFromAScript) {
  // Clears the hook that SetUp installed, so what handles the errors below can only come from
  // ERRORSYS.
  rt().set_error_hook({});
  rt().call("ERRORSYS", {});
  set_error_log_file(rt(), log_path);
  EXPECT_EQ(rt().evaluate("5 / 0").number(), 0.0);
  EXPECT_EQ(raise(fatal_record()), kFatalErrorExitStatus);
  EXPECT_TRUE(std::filesystem::exists(log_path));
}

TEST_F(ErrorHandler, NetErrReadsAndSets) {
  EXPECT_FALSE(rt().call("NETERR", {}).logical());
  const Value on[] = {true};
  // NETERR answers the new setting: the flag was false and the call gives true. The detail switch,
  // by contrast, answers its former one.
  EXPECT_TRUE(rt().call("NETERR", on).logical());
  EXPECT_TRUE(rt().service<NetworkError>().flag);
  const Value off[] = {false};
  EXPECT_FALSE(rt().call("NETERR", off).logical());
}

TEST_F(ErrorHandler, DetailSwitchAnswersItsFormerValue) {
  const Value off[] = {false};
  const Value nil[] = {Value()};
  // Without an argument the switch is only read. Turning it off still answers true, the former
  // value; an empty Value then answers false and changes nothing.
  EXPECT_TRUE(rt().call("_LSHOWDETAILERROR", {}).logical());
  EXPECT_TRUE(rt().call("_LSHOWDETAILERROR", off).logical());
  EXPECT_FALSE(rt().call("_LSHOWDETAILERROR", nil).logical());
  EXPECT_FALSE(rt().service<ErrorLogSettings>().show_detail);
}

TEST_F(ErrorHandler, BlankLogPathSelectsTheProgramFolder) {
  // Spaces alone count as no path and bring back the default, ErrorLog.htm beside the running
  // program.
  const Value blank[] = {"   "};
  rt().call("_SETERRORLOGFILE", blank);
  EXPECT_EQ(error_log_path(rt()), (std::filesystem::path(os::own_program_path()).parent_path() / "ErrorLog.htm").string());
  const Value other[] = {"/tmp/elsewhere.htm"};
  rt().call("_SETERRORLOGFILE", other);
  EXPECT_EQ(error_log_path(rt()), "/tmp/elsewhere.htm");
}

}  // namespace
}  // namespace qv::test
