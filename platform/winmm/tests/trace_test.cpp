// WINMM_TRACE: one line per call with the exact command text and the result.
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "test_support.hpp"

namespace winmm_test {
namespace {

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  return content.str();
}

class TraceTest : public MciTest {
 protected:
  void SetUp() override {
    char folder[] = "/tmp/winmm-trace-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    path_ = std::string(folder) + "/trace.log";
  }
  void TearDown() override {
    unsetenv("WINMM_TRACE");
    MciTest::TearDown();
  }
  std::string path_;
};

TEST_F(TraceTest, OneLinePerCallWithExactText) {
  send("frobnicate x");  // before tracing: not logged
  ASSERT_EQ(setenv("WINMM_TRACE", path_.c_str(), 1), 0);
  send("frobnicate x");
  send("play  nosuch ");
  send("");
  mciSendStringA("status nosuch mode", nullptr, 128, nullptr);
  EXPECT_EQ(read_file(path_), "frobnicate x\t261\nplay  nosuch \t263\n\t267\nstatus nosuch mode\t263\n");
}

TEST_F(TraceTest, AppendsToExistingFileAndLogsSuccess) {
  ASSERT_FALSE(test_video_path().empty());
  { std::ofstream(path_) << "earlier\n"; }
  ASSERT_EQ(setenv("WINMM_TRACE", path_.c_str(), 1), 0);
  const std::string open = "open \"" + test_video_path() + "\" type AVIvideo  alias mymovie";
  send(open);
  send("close mymovie");
  // The open line may carry a third field noting a missing sound output.
  std::string text = read_file(path_);
  const std::size_t note = text.find("\t0\t");
  if (note != std::string::npos) text.erase(note + 2, text.find('\n', note) - note - 2);
  EXPECT_EQ(text, "earlier\n" + open + "\t0\nclose mymovie\t0\n");
}

}  // namespace
}  // namespace winmm_test
