#include "log_lock.hpp"

#include <sys/file.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <thread>

namespace qv::detail {

namespace {
using std::chrono::milliseconds;
constexpr milliseconds kFirstPause{2};
constexpr milliseconds kLongestPause{100};
constexpr milliseconds kWaitBudget{1500};
constexpr int kPauseGrowth = 2;
}  // namespace

bool lock_log_exclusively(int fd) {
  milliseconds pause = kFirstPause;
  milliseconds waited{0};
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) return false;
    // Counting our own pauses rather than reading a clock keeps the bound independent of load.
    if (waited >= kWaitBudget) return false;
    std::this_thread::sleep_for(pause);
    waited += pause;
    pause = std::min(pause * kPauseGrowth, kLongestPause);
  }
}

}  // namespace qv::detail
