// WINMM_TRACE: one line per call with the exact command text and the result.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "test_support.hpp"
#include "winmm_errors.hpp"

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

// The movie program ignores the open's result: the trace is where the number shows, with the
// file the library looked for.
TEST_F(TraceTest, MissingFileShowsItsNumberAndWhereItWasLookedFor) {
  ASSERT_EQ(setenv("WINMM_TRACE", path_.c_str(), 1), 0);
  const std::string folder = path_.substr(0, path_.rfind('/'));
  const std::filesystem::path before = std::filesystem::current_path();
  ASSERT_EQ(chdir(folder.c_str()), 0);
  const std::string open = "open \"test.avi\" type AVIvideo  alias mymovie style child parent 1234567";
  EXPECT_EQ(send(open).error, MCIERR_FILE_NOT_FOUND);
  EXPECT_EQ(send("status mymovie mode").error, MCIERR_INVALID_DEVICE_NAME) << "a failed open registers nothing";
  std::filesystem::current_path(before);
  const std::string text = read_file(path_);
  EXPECT_EQ(text.substr(0, text.find('\n') + 1), open + "\t275\tno such file: " + folder + "/test.avi\n");
}

}  // namespace
}  // namespace winmm_test
