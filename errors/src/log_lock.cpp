#include "log_lock.hpp"

#include <algorithm>
#include <chrono>
#include <thread>

#include "qv/os_log_file.hpp"

namespace qv::detail {

namespace {
using std::chrono::milliseconds;
constexpr milliseconds kFirstPause{2};
constexpr milliseconds kLongestPause{100};
constexpr milliseconds kWaitBudget{1500};
constexpr int kPauseGrowth = 2;
}  // namespace

os::LockAttempt lock_log_exclusively(int fd) {
  milliseconds pause = kFirstPause;
  milliseconds waited{0};
  for (;;) {
    const os::LockAttempt attempt = os::try_lock_log(fd);
    if (attempt != os::LockAttempt::Busy) return attempt;
    // Counting our own pauses rather than reading a clock keeps the bound independent of load.
    if (waited >= kWaitBudget) return os::LockAttempt::Busy;
    std::this_thread::sleep_for(pause);
    waited += pause;
    pause = std::min(pause * kPauseGrowth, kLongestPause);
  }
}

}  // namespace qv::detail
