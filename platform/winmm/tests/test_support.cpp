#include "test_support.hpp"

#include <cstdlib>
#include <filesystem>
#include <map>
#include <thread>

namespace winmm_test {
namespace {

constexpr unsigned kReplyCapacity = 256;
constexpr std::chrono::milliseconds kPollStep{20};

// The clip in the folder the test run made (WINMM_TEST_MEDIA), if it is there.
std::string made_for_the_run(const std::string& file) {
  const char* folder = std::getenv("WINMM_TEST_MEDIA");
  if (folder == nullptr) return {};
  const std::string path = std::string(folder) + "/" + file;
  return std::filesystem::exists(path) ? path : std::string();
}

std::string make_test_video() {
  if (std::string made = made_for_the_run("test.avi"); !made.empty()) return made;
  char folder[] = "/tmp/winmm-test-XXXXXX";
  if (mkdtemp(folder) == nullptr) return {};
  const std::string path = std::string(folder) + "/test.avi";
  const std::string command = std::string("'") + WINMM_MAKE_AVI_SCRIPT + "' '" + path + "'";
  if (std::system(command.c_str()) != 0 || !std::filesystem::exists(path)) return {};
  return path;
}

}  // namespace

Reply send(const std::string& command) {
  char buffer[kReplyCapacity] = "untouched";
  Reply reply;
  reply.error = mciSendStringA(command.c_str(), buffer, kReplyCapacity, nullptr);
  reply.text = buffer;
  return reply;
}

const std::string& test_video_path() {
  static const std::string path = make_test_video();
  return path;
}

const std::string& test_media_path(const std::string& kind) {
  static std::map<std::string, std::string> made;
  static std::string folder;
  if (auto found = made.find(kind); found != made.end()) return found->second;
  const std::string file = kind + (kind == "wav" ? ".wav" : ".avi");
  if (std::string ready = made_for_the_run(file); !ready.empty()) return made[kind] = ready;
  if (folder.empty()) {
    char name[] = "/tmp/winmm-media-XXXXXX";
    if (mkdtemp(name) != nullptr) folder = name;
  }
  const std::string path = folder + "/" + file;
  const std::string command = std::string("'") + WINMM_MAKE_MEDIA_SCRIPT + "' " + kind + " '" + path + "'";
  const bool ok = !folder.empty() && std::system(command.c_str()) == 0 && std::filesystem::exists(path);
  return made[kind] = ok ? path : std::string();
}

bool wait_for(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(kPollStep);
  }
  return true;
}

void sleep_for(std::chrono::milliseconds duration) { std::this_thread::sleep_for(duration); }

void OpenVideoTest::SetUp() {
  ASSERT_FALSE(test_video_path().empty()) << "the test video could not be made";
  const Reply reply = send("open \"" + test_video_path() + "\" type avivideo alias m");
  ASSERT_EQ(reply.error, 0u);
}

}  // namespace winmm_test

// Under the sanitizers: GLib's start-up allocates a 16 KiB table that a
// decoder plugin's loading leaves unreferenced; the fast stack traces the
// sanitizers keep end at g_malloc, so that is what the suppression names.
// The library's own GLib allocations are all freed through RAII holders.
extern "C" const char* __lsan_default_suppressions() { return "leak:g_malloc\n"; }
