// Helpers shared by the tests: sending commands and finding the test video.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

#include "winmm.hpp"

namespace winmm_test {

struct Reply {
  MCIERROR error = 0;
  std::string text;
};

// Sends one command with a roomy return buffer.
Reply send(const std::string& command);

// Path of the ten-second test video: test.avi in the folder WINMM_TEST_MEDIA
// names (made once per test run), or made now by scripts/make-test-avi.sh into
// a temporary folder. Empty when it could not be made.
const std::string& test_video_path();

// A short clip of one kind (see scripts/make-test-media.sh): KIND.avi (or
// wav.wav) in the folder WINMM_TEST_MEDIA names, or made now into a temporary
// folder once per process. Empty when it could not be made.
const std::string& test_media_path(const std::string& kind);

// Polls until condition holds or the time runs out; true when it held.
bool wait_for(const std::function<bool()>& condition, std::chrono::milliseconds limit);

void sleep_for(std::chrono::milliseconds duration);

// Closes every device after each test so tests do not see each other's aliases.
class MciTest : public ::testing::Test {
 protected:
  void TearDown() override { send("close all"); }
};

// As MciTest, with the test video open under the alias "m".
class OpenVideoTest : public MciTest {
 protected:
  void SetUp() override;
};

}  // namespace winmm_test
