// qvrun's prompt as a person meets it: the real program on a pseudo-terminal, with libedit's
// line editing and history, typed into key by key.
#include <gtest/gtest.h>

#include "pseudo_terminal.hpp"
#include "temp_dir.hpp"

namespace qv::test {
namespace {

const std::string kQvrun = QV_QVRUN;
constexpr std::chrono::seconds kPatience{60};
constexpr const char* kPrompt = "qv> ";
constexpr const char* kContinuation = "... ";
constexpr const char* kEnter = "\r";
constexpr const char* kUpArrow = "\x1b[A";
constexpr const char* kEndOfInput = "\x04";
// The terminal ends each line the program writes with CR LF.
constexpr const char* kLineEnd = "\r\n";

class QvrunPromptTerminal : public ::testing::Test {
 protected:
  void SetUp() override { start(); }

  void start() {
    // A home of its own: no ~/.editrc of the user's, and the history file lands here.
    term_.emplace(kQvrun, std::vector<std::string>{}, dir.path().string(),
                  std::map<std::string, std::string>{{"HOME", home.path().string()}, {"TERM", "xterm"}});
    ASSERT_TRUE(term_->started());
    ASSERT_TRUE(term_->shows("QUIT or Ctrl-D leaves", 0, kPatience)) << term_->shown();
    ASSERT_TRUE(term_->shows(kPrompt, 0, kPatience)) << term_->shown();
  }

  // Types a line and waits until `answer` is shown after it, then (unless the answer is a prompt
  // itself) until the prompt `then` asks for more.
  void enter(const std::string& line, const std::string& answer, const std::string& then = kPrompt) {
    const std::size_t from = term_->shown().size();
    press(line + kEnter);
    ASSERT_TRUE(term_->shows(answer, from, kPatience)) << "after " << line << ":\n" << term_->shown().substr(from);
    if (answer == kPrompt || answer == kContinuation) return;
    const std::size_t after = term_->shown().find(answer, from) + answer.size();
    ASSERT_TRUE(term_->shows(then, after, kPatience)) << "after " << line << ":\n" << term_->shown().substr(from);
  }

  // Types keys once the line editor waits for them.
  void press(const std::string& keys) {
    ASSERT_TRUE(term_->reads_keys(kPatience)) << term_->shown();
    term_->type(keys);
  }

  int occurrences(const std::string& text) const {
    int n = 0;
    for (std::size_t at = term_->shown().find(text); at != std::string::npos; at = term_->shown().find(text, at + 1)) ++n;
    return n;
  }

  TempDir dir;
  TempDir home;
  std::optional<PseudoTerminal> term_;
};

TEST_F(QvrunPromptTerminal, ShowsAnExpressionsValueAndNothingForAnAssignment) {
  enter("total := 6 * 7", kPrompt);
  EXPECT_EQ(occurrences("42"), 0) << term_->shown();
  enter("total", std::string("42") + kLineEnd);
  press(std::string("QUIT") + kEnter);
  EXPECT_EQ(term_->finish(kPatience), 0);
}

TEST_F(QvrunPromptTerminal, ReadsAFunctionToTheEmptyLineThenCallsIt) {
  enter("FUNCTION Twice(n)", kContinuation);
  enter("RETURN n * 2", kContinuation);
  enter("", kPrompt);
  enter("Twice(21)", std::string("42") + kLineEnd);
}

TEST_F(QvrunPromptTerminal, ReadsABlockToItsEnd) {
  enter("FOR i := 1 TO 3", kContinuation);
  enter("?? i * 11, \"\"", kContinuation);
  enter("NEXT", "11 22 33 ");
}

TEST_F(QvrunPromptTerminal, AnErrorShowsItsMessageAndThePromptGoesOn) {
  enter("1 + \"a\"", std::string("Error BASE/1081  Argument error: +") + kLineEnd + "<prompt>:1: in PROMPT");
  enter("\"still\" + \" here\"", std::string("still here") + kLineEnd);
  // Lines are counted from the first one typed.
  enter("1 +", "3: syntax error: unexpected end of text");
  enter("\"and\" + \" again\"", std::string("and again") + kLineEnd);
}

TEST_F(QvrunPromptTerminal, TheUpArrowRecallsTheLineBefore) {
  enter("6 * 7", std::string("42") + kLineEnd);
  ASSERT_EQ(occurrences(std::string("42") + kLineEnd), 1);
  enter(kUpArrow, std::string("42") + kLineEnd);
  EXPECT_EQ(occurrences(std::string("42") + kLineEnd), 2);
  press(kEndOfInput);
  EXPECT_EQ(term_->finish(kPatience), 0);
}

TEST_F(QvrunPromptTerminal, TheHistoryOutlivesTheSession) {
  enter("6 * 7", std::string("42") + kLineEnd);
  press(kEndOfInput);
  ASSERT_EQ(term_->finish(kPatience), 0);
  start();
  ASSERT_EQ(occurrences("42"), 0);
  enter(kUpArrow, std::string("42") + kLineEnd);
}

TEST_F(QvrunPromptTerminal, EndOfInputLeavesWithStatusZero) {
  press(kEndOfInput);
  EXPECT_EQ(term_->finish(kPatience), 0);
}

}  // namespace
}  // namespace qv::test
