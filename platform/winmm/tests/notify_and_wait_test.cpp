// "wait" blocks the caller until the play ends (another thread may stop it);
// "notify" reports how a command's condition ended, through the hook.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "test_support.hpp"
#include "winmm_errors.hpp"

namespace winmm_test {
namespace {

using namespace std::chrono_literals;

// Collects the codes the library hands to its notify hook and compares them, in order, with what
// each command should cause. The hook function adds to a list that the tests read through codes(),
// both under one mutex. Plays run in real time, so their ends are polled with a time limit and
// blocking calls are measured with a steady clock.
constexpr unsigned kSuccessful = 1;
constexpr unsigned kSuperseded = 2;
constexpr unsigned kAborted = 4;
constexpr auto kSettle = 5s;
void* const kCallback = nullptr;  // the hook alone receives them here

struct Received {
  std::mutex mutex;
  std::vector<unsigned> codes;
};

Received& received() {
  static Received instance;
  return instance;
}

void record(void*, unsigned code, unsigned, void*) {
  std::lock_guard<std::mutex> guard(received().mutex);
  received().codes.push_back(code);
}

// Returns a copy taken under the lock, so a test can compare it while further codes arrive.
std::vector<unsigned> codes() {
  std::lock_guard<std::mutex> guard(received().mutex);
  return received().codes;
}

class NotifyTest : public MciTest {
 protected:
  void SetUp() override {
    {
      // The list outlives each test, so old codes must go before the hook is set. The inner block
      // releases the mutex before any command runs.
      std::lock_guard<std::mutex> guard(received().mutex);
      received().codes.clear();
    }
    winmm_set_notify_hook(&record, nullptr);
    ASSERT_FALSE(test_media_path("mjpeg").empty());
    ASSERT_EQ(send("open \"" + test_media_path("mjpeg") + "\" alias v").error, 0u);
  }
  void TearDown() override {
    MciTest::TearDown();
    // Removed last, so the hook is still in place while the base class tears down.
    winmm_set_notify_hook(nullptr, nullptr);
  }
  static MCIERROR notify(const std::string& command) {
    return mciSendStringA(command.c_str(), nullptr, 0, kCallback);
  }
};

TEST_F(NotifyTest, PlayThatEndsIsSuccessful) {
  ASSERT_EQ(notify("play v from 1000 notify"), 0u);
  EXPECT_TRUE(codes().empty()) << "notified before the end";
  EXPECT_TRUE(wait_for([] { return codes() == std::vector<unsigned>{kSuccessful}; }, kSettle));
}

TEST_F(NotifyTest, SecondPlayWithNotifySupersedesTheFirst) {
  ASSERT_EQ(notify("play v notify"), 0u);
  ASSERT_EQ(notify("play v from 1200 notify"), 0u);
  // Checked without polling: the first play's code must have arrived by the time the second
  // command returns.
  EXPECT_EQ(codes(), std::vector<unsigned>{kSuperseded});
  EXPECT_TRUE(wait_for([] { return codes() == std::vector<unsigned>{kSuperseded, kSuccessful}; }, kSettle));
}

TEST_F(NotifyTest, StopAbortsAndPauseDoesNot) {
  ASSERT_EQ(notify("play v notify"), 0u);
  ASSERT_EQ(notify("pause v"), 0u);
  EXPECT_TRUE(codes().empty());
  ASSERT_EQ(notify("stop v"), 0u);
  EXPECT_EQ(codes(), std::vector<unsigned>{kAborted});
}

TEST_F(NotifyTest, CloseAbortsAndOtherCommandsNotifyAtOnce) {
  ASSERT_EQ(notify("status v mode notify"), 0u);
  EXPECT_EQ(codes(), std::vector<unsigned>{kSuccessful});
  ASSERT_EQ(notify("play v notify"), 0u);
  ASSERT_EQ(notify("close v"), 0u);
  // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
  EXPECT_EQ(codes(), (std::vector<unsigned>{kSuccessful, kAborted}));
  EXPECT_EQ(notify("play nosuch notify"), MCIERR_INVALID_DEVICE_NAME);
  EXPECT_EQ(codes().size(), 2u) << "a failed command sets no notification";
}

TEST_F(NotifyTest, WaitReturnsWhenTheRangeHasPlayed) {
  const auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(send("play v from 200 to 1000 wait").error, 0u);
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  // From 200 to 1000 is 800 ms of play, so 750 allows the wait to end 50 ms early.
  EXPECT_GE(took.count(), 750) << "returned before the range had played";
  EXPECT_LT(took.count(), 2500);
  EXPECT_EQ(send("status v mode").text, "stopped");
}

TEST_F(NotifyTest, AnotherThreadMayStopAWaitingPlay) {
  std::thread stopper([] {
    std::this_thread::sleep_for(300ms);
    mciSendStringA("stop v", nullptr, 0, nullptr);
  });
  const auto start = std::chrono::steady_clock::now();
  // EXPECT rather than ASSERT: returning here would destroy a thread not yet joined, which ends
  // the process.
  EXPECT_EQ(send("play v wait").error, 0u);
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  stopper.join();
  // The stop comes after about 300 ms and the whole clip lasts 1600, so 1400 separates a stopped
  // play from a finished one.
  EXPECT_LT(took.count(), 1400) << "the wait did not end when the play was stopped";
  EXPECT_EQ(send("status v mode").text, "stopped");
}

// Voluntary context switches of every thread of the process but the caller's: how often the
// library's threads woke up.
long wake_ups_of_other_threads() {
  long total = 0;
  const std::string own = std::to_string(gettid());
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    if (task.path().filename() == own) continue;
    std::ifstream status(task.path() / "status");
    for (std::string line; std::getline(status, line);)
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0) total += std::stol(line.substr(line.find(':') + 1));
  }
  return total;
}

// The thread that finishes plays nobody waits for ticks while one is pending, then sleeps.
TEST_F(NotifyTest, BackgroundThreadSleepsWhenNoPlayIsPending) {
  ASSERT_EQ(notify("play v from 1400 notify"), 0u);
  ASSERT_TRUE(wait_for([] { return codes() == std::vector<unsigned>{kSuccessful}; }, kSettle));
  ASSERT_EQ(send("close all").error, 0u);
  sleep_for(300ms);  // the closed pipeline's threads wind down
  const long before = wake_ups_of_other_threads();
  sleep_for(1s);
  // The counters run from each thread's start, so only the difference matters. A thread ticking
  // every 100 ms would add about 10 in this second.
  EXPECT_LT(wake_ups_of_other_threads() - before, 4) << "a thread keeps waking up with nothing to do";
}

}  // namespace
}  // namespace winmm_test
