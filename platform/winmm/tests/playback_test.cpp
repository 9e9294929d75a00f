// The real pipeline: modes, positions, seeking and closing, without a window.
#include <cstdlib>

#include "test_support.hpp"
#include "winmm_errors.hpp"

namespace winmm_test {
namespace {

using namespace std::chrono_literals;

constexpr double kVideoMs = 10'000;   // the script writes 10 s
constexpr double kVideoFrames = 250;  // at 25 frames per second
// 1000 ms / 25 frames = 40 ms. It serves as the tolerance because a position may land on the
// neighbouring frame.
constexpr double kOneFrameMs = 40;
constexpr auto kSettle = 5s;           // bound for waiting on the pipeline

// strtod gives 0 when there is nothing to convert, so an empty reply reads as 0.
double number(const Reply& reply) { return std::strtod(reply.text.c_str(), nullptr); }

double position() { return number(send("status m position")); }

std::string mode() { return send("status m mode").text; }

// Uses MciTest so that no other device is open. A successful open replies with the device number;
// the second open also covers an unquoted path, no type and a trailing "wait".
TEST_F(MciTest, OpenReportsIncreasingDeviceIds) {
  ASSERT_FALSE(test_video_path().empty());
  const Reply first = send("open \"" + test_video_path() + "\" type avivideo alias one");
  const Reply second = send("open " + test_video_path() + " alias two wait");
  ASSERT_EQ(first.error, 0u);
  ASSERT_EQ(second.error, 0u);
  EXPECT_GT(number(first), 0);
  EXPECT_GT(number(second), number(first));
}

TEST_F(OpenVideoTest, AfterOpenIsStoppedAtStart) {
  EXPECT_EQ(mode(), "stopped");
  EXPECT_EQ(send("status m ready").text, "true");
  EXPECT_EQ(send("status m time format").text, "milliseconds");
  EXPECT_NEAR(number(send("status m length")), kVideoMs, kOneFrameMs);
  EXPECT_EQ(position(), 0);
  EXPECT_EQ(send("where m source").text, "0 0 320 240");
  EXPECT_EQ(send("where m window").text, "0 0 320 240") << "default rectangle: the natural size";
  EXPECT_EQ(send("where m destination").text, "0 0 320 240");
}

// Changing the format changes only the unit and not the place: frame 125 at 25 frames per second
// is 5000 ms, which the last check reads back without another seek.
TEST_F(OpenVideoTest, FramesTimeFormat) {
  EXPECT_EQ(send("SET m TIME FORMAT frames").error, 0u);
  EXPECT_EQ(send("status m time format").text, "frames");
  EXPECT_NEAR(number(send("status m length")), kVideoFrames, 1);
  EXPECT_EQ(send("seek m to 125").error, 0u);
  EXPECT_NEAR(position(), 125, 1);
  EXPECT_EQ(send("set m time format ms").error, 0u);
  EXPECT_NEAR(position(), 5000, kOneFrameMs);
}

TEST_F(OpenVideoTest, PlayPauseResumeStop) {
  ASSERT_EQ(send("play m").error, 0u);
  EXPECT_EQ(mode(), "playing");
  // Waiting for movement first makes the later pause check meaningful, since a pipeline that never
  // started would also hold its position.
  ASSERT_TRUE(wait_for([] { return position() > 0; }, kSettle)) << "position never advanced";

  ASSERT_EQ(send("pause m").error, 0u);
  EXPECT_EQ(mode(), "paused");
  sleep_for(200ms);  // let the pause take hold before sampling
  const double paused = position();
  sleep_for(400ms);
  // Compared exactly, without a frame of tolerance: a paused device may not advance at all in the
  // 400 ms between the samples.
  EXPECT_EQ(position(), paused) << "position moved while paused";

  ASSERT_EQ(send("resume m").error, 0u);
  EXPECT_EQ(mode(), "playing");
  EXPECT_TRUE(wait_for([&] { return position() > paused; }, kSettle)) << "resume did not continue";

  ASSERT_EQ(send("stop m").error, 0u);
  EXPECT_EQ(mode(), "stopped");
  // Resume on a stopped device reports success but leaves the mode alone.
  EXPECT_EQ(send("resume m").error, 0u);
  EXPECT_EQ(mode(), "stopped") << "resume only continues a paused device";
}

TEST_F(OpenVideoTest, SeekTargets) {
  struct SeekCase {
    const char* command;
    double expected_ms;
  };
  // The order matters: both seeks to the start follow a seek to a later place, so reaching 0 needs
  // a real move back. 2480 is frame 62 (62 * 40).
  const SeekCase cases[] = {{"seek m to 5000", 5000}, {"seek m to start", 0}, {"seek m to end", kVideoMs},
                            {"seek m to 2480 wait", 2480}, {"Seek M To Start", 0}};
  for (const SeekCase& c : cases) {
    SCOPED_TRACE(c.command);
    EXPECT_EQ(send(c.command).error, 0u);
    // Read without waiting, so a seek has to leave the device stopped by the time it replies, with
    // or without "wait".
    EXPECT_EQ(mode(), "stopped");
    EXPECT_NEAR(position(), c.expected_ms, kOneFrameMs);
  }
}

TEST_F(OpenVideoTest, PlayToEndStops) {
  // Starting at 9500 leaves 500 ms of video, so the end comes well within kSettle.
  ASSERT_EQ(send("play m from 9500").error, 0u);
  EXPECT_EQ(mode(), "playing");
  ASSERT_TRUE(wait_for([] { return mode() == "stopped"; }, kSettle)) << "end of file not reported";
  EXPECT_NEAR(position(), kVideoMs, kOneFrameMs);
  EXPECT_EQ(send("play m").error, 0u);
  EXPECT_EQ(mode(), "stopped") << "nothing is left to play at the end";
  // An explicit "from" moves away from the end, so the same device can play again without being
  // reopened.
  EXPECT_EQ(send("play m from 0").error, 0u);
  EXPECT_EQ(mode(), "playing");
}

TEST_F(OpenVideoTest, PlayFromToStopsAtTo) {
  ASSERT_EQ(send("play m from 1000 to 1600").error, 0u);
  ASSERT_TRUE(wait_for([] { return mode() == "stopped"; }, kSettle)) << "play did not stop at 'to'";
  // Two frames of slack accept 1520 to 1680 ms. The later check for more than 1700 lies outside
  // that range, so resting at the old limit cannot satisfy it.
  EXPECT_NEAR(position(), 1600, 2 * kOneFrameMs);
  ASSERT_EQ(send("play m").error, 0u);  // continues past the old limit
  EXPECT_TRUE(wait_for([] { return position() > 1700; }, kSettle));
  EXPECT_EQ(mode(), "playing");
}

TEST_F(OpenVideoTest, CloseForgetsAlias) {
  EXPECT_EQ(send("close m").error, 0u);
  EXPECT_EQ(send("status m mode").error, MCIERR_INVALID_DEVICE_NAME);
  EXPECT_EQ(send("close m").error, MCIERR_INVALID_DEVICE_NAME);
  EXPECT_EQ(send("open \"" + test_video_path() + "\" alias m").error, 0u) << "the alias is free again";
}

TEST_F(OpenVideoTest, CloseAllClosesEveryDevice) {
  // One device is stopped and the other playing, so "close all" has to handle both states.
  ASSERT_EQ(send("open \"" + test_video_path() + "\" alias other").error, 0u);
  ASSERT_EQ(send("play other").error, 0u);
  EXPECT_EQ(send("close all").error, 0u);
  EXPECT_EQ(send("status m mode").error, MCIERR_INVALID_DEVICE_NAME);
  EXPECT_EQ(send("status other mode").error, MCIERR_INVALID_DEVICE_NAME);
}

// Without an alias the path itself names the device, quoted or not. A second open of the same path
// then gives MCIERR_DEVICE_OPEN, where a repeated alias gives MCIERR_DUPLICATE_ALIAS.
TEST_F(MciTest, FileNameStandsForAlias) {
  ASSERT_FALSE(test_video_path().empty());
  const std::string& path = test_video_path();
  ASSERT_EQ(send("open " + path).error, 0u);
  EXPECT_EQ(send("status " + path + " mode").text, "stopped");
  EXPECT_EQ(send("open \"" + path + "\"").error, MCIERR_DEVICE_OPEN);
  EXPECT_EQ(send("play \"" + path + "\"").error, 0u);
  EXPECT_EQ(send("status " + path + " mode").text, "playing");
  EXPECT_EQ(send("close " + path).error, 0u);
  EXPECT_EQ(send("status " + path + " mode").error, MCIERR_INVALID_DEVICE_NAME);
}

// No parent was given, so this checks the stored rectangles alone. The destination is relative to
// the window, hence 0 0 and not 90 50. A put without "at" restores the default: the whole window
// for the destination, the natural 320 by 240 for the window.
TEST_F(OpenVideoTest, PutAndWhereWithoutWindow) {
  EXPECT_EQ(send("put m window client at 90 50 400 300 ").error, 0u);
  EXPECT_EQ(send("where m window").text, "90 50 400 300");
  EXPECT_EQ(send("where m destination").text, "0 0 400 300") << "destination follows the window";
  EXPECT_EQ(send("put m destination at 10 20 100 80").error, 0u);
  EXPECT_EQ(send("where m destination").text, "10 20 100 80");
  EXPECT_EQ(send("put m destination").error, 0u);
  EXPECT_EQ(send("where m destination").text, "0 0 400 300");
  EXPECT_EQ(send("put m window").error, 0u);
  EXPECT_EQ(send("where m window").text, "0 0 320 240");
  EXPECT_EQ(send("window m state hide").error, 0u);
  EXPECT_EQ(send("window m state show").error, 0u);
}

}  // namespace
}  // namespace winmm_test
