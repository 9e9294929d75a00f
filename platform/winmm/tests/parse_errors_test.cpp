// Grammar faults and unknown devices give the documented error numbers.
#include <ostream>

#include "test_support.hpp"
#include "winmm_errors.hpp"

namespace winmm_test {
namespace {

// One command and the error it must give; both bare numbers and MCIERR_ names convert to MCIERROR,
// so the lists below can mix them.
struct ErrorCase {
  const char* command;
  MCIERROR expected;
};

// GoogleTest prints a failing parameter through this operator; without it the message would show
// the raw bytes of the struct. The quotes make leading and trailing blanks visible.
std::ostream& operator<<(std::ostream& out, const ErrorCase& c) { return out << '"' << c.command << '"'; }

// The literal numbers also check the named constants.
class NoDeviceErrors : public ::testing::TestWithParam<ErrorCase> {
 protected:
  // Should an open from the lists succeed against expectation, its alias would otherwise still be
  // registered when the next case runs.
  void TearDown() override { send("close all"); }
};

// send() fills its buffer with "untouched" before the call, so an empty text proves that the
// library cleared the buffer and did not merely leave it alone.
TEST_P(NoDeviceErrors, ReturnsErrorNumber) {
  const Reply reply = send(GetParam().command);
  EXPECT_EQ(reply.error, GetParam().expected);
  EXPECT_EQ(reply.text, "") << "a failed command leaves an empty reply";
}

// No device is open here, so the errors come from reading the command or from the open itself. The
// test creates no x.avi, yet its rows expect argument errors such as 273 for "alias" without a
// value, not 275 for a missing file: arguments have to be judged before the file is looked for.
INSTANTIATE_TEST_SUITE_P(
    Grammar, NoDeviceErrors,
    ::testing::Values(ErrorCase{"", 267}, ErrorCase{"   ", MCIERR_MISSING_COMMAND_STRING},
                      ErrorCase{"frobnicate mymovie", 261}, ErrorCase{"\"play\" mymovie", 261},
                      ErrorCase{"play", 292}, ErrorCase{"close", MCIERR_MISSING_DEVICE_NAME},
                      ErrorCase{"status all mode", 279}, ErrorCase{"where all window", 279}, ErrorCase{"open \"unterminated.avi", 294},
                      ErrorCase{"open", 292}, ErrorCase{"open x.avi alias", 273},
                      ErrorCase{"open x.avi parent abc", 270}, ErrorCase{"open x.avi parent -5", 282},
                      ErrorCase{"open x.avi bogus", 259}, ErrorCase{"open x.avi type nosuchtype", 263},
                      ErrorCase{"open x.avi style sideways", 290}, ErrorCase{"open nosuchtype!x.avi", 263},
                      ErrorCase{"open \"/nonexistent/folder/missing.avi\" type avivideo alias m", 275},
                      ErrorCase{"open avivideo!/nonexistent/missing.avi alias m", MCIERR_FILE_NOT_FOUND}));

// The rest of these commands is well formed, so the unknown name alone must give 263, whatever the
// verb and its letter case.
INSTANTIATE_TEST_SUITE_P(
    UnknownAlias, NoDeviceErrors,
    ::testing::Values(ErrorCase{"play nosuch", 263}, ErrorCase{"PLAY NoSuch", 263},
                      ErrorCase{"pause nosuch", 263}, ErrorCase{"resume nosuch", 263},
                      ErrorCase{"stop nosuch", 263}, ErrorCase{"close nosuch", 263},
                      ErrorCase{"status nosuch mode", 263}, ErrorCase{"seek nosuch to start", 263},
                      ErrorCase{"put nosuch window client at 90 50 400 300 ", 263},
                      ErrorCase{"where nosuch window", 263}, ErrorCase{"window nosuch state show", 263},
                      ErrorCase{"set nosuch time format ms", 263}, ErrorCase{"play \"\"", 263}));

// Calls mciSendStringA directly because send() takes a std::string, which cannot be built from a
// null pointer.
TEST(NullCommand, IsMissingCommandString) {
  char buffer[16] = "x";
  EXPECT_EQ(mciSendStringA(nullptr, buffer, sizeof buffer, nullptr), MCIERR_MISSING_COMMAND_STRING);
}

TEST(NotAMediaFile, IsInvalidFile) {
  // mkdtemp replaces the X characters in place, so this has to be a writable array and not a
  // pointer to a literal.
  char folder[] = "/tmp/winmm-bad-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string path = std::string(folder) + "/not-video.avi";
  std::FILE* file = std::fopen(path.c_str(), "w");
  ASSERT_NE(file, nullptr);
  std::fputs("this is plain text, not a video\n", file);
  std::fclose(file);
  // The file exists, so the error must come from its content; a path that cannot be found gives
  // MCIERR_FILE_NOT_FOUND instead.
  EXPECT_EQ(send("open \"" + path + "\" type avivideo alias bad").error, MCIERR_INVALID_FILE);
  EXPECT_EQ(send("status bad mode").error, MCIERR_INVALID_DEVICE_NAME) << "a failed open registers nothing";
}

// WithParamInterface adds GetParam() without a second ::testing::Test base, which TestWithParam
// would bring in beside the one from OpenVideoTest.
class OpenDeviceErrors : public OpenVideoTest, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(OpenDeviceErrors, ReturnsErrorNumberAndKeepsDevice) {
  EXPECT_EQ(send(GetParam().command).error, GetParam().expected);
  // "stopped" shows that m is still open and that nothing began to play: "play m from 5000 to
  // 1000" must be refused before playback starts.
  const Reply mode = send("status m mode");
  EXPECT_EQ(mode.error, 0u);
  EXPECT_EQ(mode.text, "stopped");
}

// The clip lasts 10000 ms, so 999999 lies past its end and gives 282, as does a range that runs
// backwards. A missing value gives 273, a word where a number belongs 270, and an unknown word
// 259. In the put rows "x" is no number (270), while -3 is a number out of range (282).
INSTANTIATE_TEST_SUITE_P(
    Arguments, OpenDeviceErrors,
    ::testing::Values(ErrorCase{"play m sideways", 259}, ErrorCase{"play m from abc", 270},
                      ErrorCase{"play m from", 273}, ErrorCase{"play m from 5000 to 1000", 282},
                      ErrorCase{"play m from 999999", 282}, ErrorCase{"seek m", 273},
                      ErrorCase{"seek m to abc", 270}, ErrorCase{"seek m to 999999", 282},
                      ErrorCase{"seek m to", 273}, ErrorCase{"status m", 273},
                      ErrorCase{"status m colour", 259}, ErrorCase{"set m time format parsecs", 293},
                      ErrorCase{"set m speed 2", 259}, ErrorCase{"set m time format", 273},
                      ErrorCase{"put m window client at 1 2 3", 273},
                      ErrorCase{"put m window client at 1 2 x 4", 270},
                      ErrorCase{"put m window client at 1 2 -3 4", 282},
                      ErrorCase{"put m source at 0 0 1 1", 274}, ErrorCase{"put m", 273},
                      ErrorCase{"where m", 273}, ErrorCase{"where m elsewhere", 259},
                      ErrorCase{"window m state sideways", 259}, ErrorCase{"window m", 273},
                      ErrorCase{"pause m now", 259}, ErrorCase{"close m later", 259}));

TEST_F(OpenVideoTest, SecondOpenOfAliasIsDuplicateAlias) {
  EXPECT_EQ(send("open \"" + test_video_path() + "\" type avivideo alias m").error, 289u);
  EXPECT_EQ(send("open \"" + test_video_path() + "\" alias M").error, MCIERR_DUPLICATE_ALIAS) << "aliases ignore case";
  EXPECT_EQ(send("status m mode").text, "stopped");
}

}  // namespace
}  // namespace winmm_test
