// Return-buffer handling and the error descriptions.
#include <cstring>
#include <set>

#include "test_support.hpp"
#include "winmm_errors.hpp"

namespace winmm_test {
namespace {

// Checks what the string calls leave in the caller's buffer and which return value goes with it.
// The first tests send commands to the open device m and look at error and buffer together, from a
// reply that is cut to a command that has none. The rest call mciGetErrorStringA, where zero means
// failure, so their checks run opposite to those on mciSendStringA, where zero means success.
TEST_F(OpenVideoTest, ReplyIsCutToBufferAndFlagged) {
  char buffer[4] = {'x', 'x', 'x', 'x'};
  EXPECT_EQ(mciSendStringA("status m mode", buffer, sizeof buffer, nullptr), MCIERR_PARAM_OVERFLOW);
  // Four bytes hold three characters and the terminating zero, so "stopped" arrives as "sto". The
  // x filling shows that the zero came from the call.
  EXPECT_STREQ(buffer, "sto");
}

TEST_F(OpenVideoTest, ReplyThatFitsExactly) {
  char buffer[8];  // "stopped" plus the terminating zero
  EXPECT_EQ(mciSendStringA("status m mode", buffer, sizeof buffer, nullptr), 0u);
  EXPECT_STREQ(buffer, "stopped");
}

TEST_F(OpenVideoTest, NullBufferIsAllowed) {
  // The movie program passes no buffer but a length of 128.
  EXPECT_EQ(mciSendStringA("status m mode", nullptr, 128, nullptr), 0u);
  EXPECT_EQ(mciSendStringA("play m", nullptr, 128, nullptr), 0u);
  EXPECT_EQ(send("status m mode").text, "playing");
}

TEST_F(OpenVideoTest, ZeroLengthLeavesBufferAlone) {
  char buffer[8] = "keep";
  // A length of 0 counts as having no buffer, even with a valid pointer: the call succeeds instead
  // of reporting the overflow a 4-byte buffer gives.
  EXPECT_EQ(mciSendStringA("status m mode", buffer, 0, nullptr), 0u);
  EXPECT_STREQ(buffer, "keep");
}

TEST_F(OpenVideoTest, CommandWithoutReplyEmptiesBuffer) {
  char buffer[8] = "stale";
  EXPECT_EQ(mciSendStringA("stop m", buffer, sizeof buffer, nullptr), 0u);
  EXPECT_STREQ(buffer, "");
}

struct TextCase {
  MCIERROR error;
  const char* word;  // a word the description must contain
};

class ErrorText : public ::testing::TestWithParam<TextCase> {};

TEST_P(ErrorText, DescribesKnownNumbers) {
  char buffer[256] = "";
  EXPECT_NE(mciGetErrorStringA(GetParam().error, buffer, sizeof buffer), 0);
  EXPECT_NE(std::strstr(buffer, GetParam().word), nullptr) << buffer;
}

INSTANTIATE_TEST_SUITE_P(Known, ErrorText,
                         ::testing::Values(TextCase{0, "success"}, TextCase{261, "command"},
                                           TextCase{263, "not open"}, TextCase{265, "alias"},
                                           TextCase{268, "buffer"}, TextCase{270, "number"},
                                           TextCase{275, "file"}, TextCase{294, "quote"},
                                           TextCase{347, "window"}));

TEST(ErrorTextTable, DistinctTexts) {
  const MCIERROR numbers[] = {257, 259, 261, 263, 265, 267, 268, 270, 273, 274, 275, 276, 279, 282, 292, 293, 294, 296, 347};
  std::set<std::string> texts;
  for (MCIERROR number : numbers) {
    char buffer[256] = "";
    ASSERT_NE(mciGetErrorStringA(number, buffer, sizeof buffer), 0) << number;
    texts.insert(buffer);
  }
  // Equal texts collapse into one set entry, so the 19 numbers must leave 19 entries.
  EXPECT_EQ(texts.size(), std::size(numbers));
}

TEST(ErrorTextTable, UnknownNumberFails) {
  char buffer[32] = "keep";
  EXPECT_EQ(mciGetErrorStringA(9999, buffer, sizeof buffer), 0);
  EXPECT_EQ(mciGetErrorStringA(258, buffer, sizeof buffer), 0);  // a gap in the numbering
}

TEST(ErrorTextTable, CutToLength) {
  char full[256] = "";
  char cut[6] = "";
  ASSERT_NE(mciGetErrorStringA(MCIERR_FILE_NOT_FOUND, full, sizeof full), 0);
  ASSERT_NE(mciGetErrorStringA(MCIERR_FILE_NOT_FOUND, cut, sizeof cut), 0);
  // A cut description still counts as success, unlike a cut reply: 6 bytes give 5 characters, the
  // first 5 of the full text.
  EXPECT_EQ(std::strlen(cut), sizeof cut - 1);
  EXPECT_EQ(std::string(full).substr(0, sizeof cut - 1), cut);
  EXPECT_EQ(mciGetErrorStringA(MCIERR_FILE_NOT_FOUND, nullptr, 10), 0);
}

}  // namespace
}  // namespace winmm_test
