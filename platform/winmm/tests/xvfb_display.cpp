/*
 * Runs a private X server as a child process for as long as its owner object lives. start() forks;
 * the child turns into Xvfb, which reports its display number through a pipe that the parent
 * reads. A number such as 5 becomes the name ":5", which is also put into DISPLAY for later
 * connections from this process. The destructor stops the server.
 */
#include "xvfb_display.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <string>

namespace winmm_test {
namespace {

constexpr const char* kProgram = "Xvfb";
constexpr const char* kScreen = "800x600x24";
constexpr int kStartLimitMs = 15'000;

[[noreturn]] void run_xvfb(int ready_fd) {
  const int dev_null = open("/dev/null", O_WRONLY);
  if (dev_null >= 0) {
    dup2(dev_null, STDOUT_FILENO);
    dup2(dev_null, STDERR_FILENO);
  }
  const std::string fd = std::to_string(ready_fd);
  // -displayfd: Xvfb picks a free display and writes its number when ready.
  execlp(kProgram, kProgram, "-displayfd", fd.c_str(), "-screen", "0", kScreen, "-nolisten", "tcp",
         static_cast<char*>(nullptr));
  // Reached only if execlp fails; _exit skips the exit handlers and buffered output copied from
  // the parent.
  _exit(127);
}

// Reads the display number Xvfb writes when it is ready.
std::string read_display_number(int fd) {
  std::string digits;
  pollfd waiting{fd, POLLIN, 0};
  while (poll(&waiting, 1, kStartLimitMs) > 0) {
    char c = 0;
    if (read(fd, &c, 1) != 1 || c == '\n') break;
    digits += c;
  }
  return digits;
}

}  // namespace

bool XvfbDisplay::available() {
  const char* path = std::getenv("PATH");
  std::stringstream folders(path != nullptr ? path : "");
  for (std::string folder; std::getline(folders, folder, ':');)
    if (!folder.empty() && access((folder + "/" + kProgram).c_str(), X_OK) == 0) return true;
  return false;
}

bool XvfbDisplay::start() {
  int fds[2];
  if (pipe(fds) != 0) {
    error_ = "pipe failed";
    return false;
  }
  pid_ = fork();
  if (pid_ == 0) {
    close(fds[0]);
    run_xvfb(fds[1]);
  }
  // With the parent's write end closed, a child that dies early gives end of file at once instead
  // of a 15 s wait.
  close(fds[1]);
  const std::string number = pid_ > 0 ? read_display_number(fds[0]) : "";
  close(fds[0]);
  if (number.empty()) {
    error_ = "Xvfb did not report a display";
    return false;
  }
  name_ = ":" + number;
  setenv("DISPLAY", name_.c_str(), 1);
  return true;
}

XvfbDisplay::~XvfbDisplay() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  // Collects the ended child so that no zombie remains.
  waitpid(pid_, nullptr, 0);
}

}  // namespace winmm_test
