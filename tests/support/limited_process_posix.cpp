// Limited test processes on POSIX: fork, setrlimit, exec; outputs read through pipes with poll.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>

#include "limited_process.hpp"

namespace qv::test {

namespace {
// Runs a program in a forked child that sets up its own streams, folder and limits before exec,
// while the parent collects both outputs and then the exit status. Everything that allocates
// memory is done before the fork. The parent closes its copies of the write ends first, then
// drains both pipes, and only then waits for the child.
constexpr int kExecFailed = 127;
constexpr std::size_t kChunk = 4096;

// Reads both pipes to their ends, whichever the child writes first.
void drain(int out_fd, int err_fd, std::string& out, std::string& err) {
  std::array<pollfd, 2> fds{{{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}}};
  std::array<std::string*, 2> into{&out, &err};
  int open = 2;
  char buffer[kChunk];
  while (open > 0) {
    // A poll interrupted by a signal is tried again.
    if (::poll(fds.data(), fds.size(), -1) < 0) continue;
    for (std::size_t i = 0; i < fds.size(); ++i) {
      // A hang-up without data also sets revents, so the read below gets 0 and closes that pipe.
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        into[i]->append(buffer, static_cast<std::size_t>(n));
      } else {
        ::close(fds[i].fd);
        // poll skips negative descriptors, so a finished pipe no longer wakes the loop.
        fds[i].fd = -1;
        --open;
      }
    }
  }
}
}  // namespace

LimitedRun run_limited(const std::string& program, const std::vector<std::string>& args,
                       const std::vector<ResourceLimit>& limits, const std::string& folder) {
  LimitedRun run;
  int out[2];
  int err[2];
  if (::pipe(out) != 0) return run;
  if (::pipe(err) != 0) {
    ::close(out[0]);
    ::close(out[1]);
    return run;
  }
  std::vector<std::string> all{program};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // The pointers refer to the strings in all, which must stay unchanged until exec.
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);

  const pid_t pid = ::fork();
  if (pid == 0) {
    // Only async-signal-safe calls between fork and exec.
    const int null_in = ::open("/dev/null", O_RDONLY);
    if (null_in >= 0) ::dup2(null_in, STDIN_FILENO);
    ::dup2(out[1], STDOUT_FILENO);
    ::dup2(err[1], STDERR_FILENO);
    ::close(out[0]);
    ::close(out[1]);
    ::close(err[0]);
    ::close(err[1]);
    if (!folder.empty() && ::chdir(folder.c_str()) != 0) ::_exit(kExecFailed);
    ::signal(SIGXFSZ, SIG_IGN);  // an ignored signal stays ignored across exec
    for (const ResourceLimit& l : limits) {
      // Lowering the hard limit too keeps an unprivileged program from raising the limit again.
      const rlimit r{l.value, l.value};
      if (::setrlimit(l.resource, &r) != 0) ::_exit(kExecFailed);
    }
    ::execv(argv[0], argv.data());
    ::_exit(kExecFailed);
  }
  ::close(out[1]);
  ::close(err[1]);
  if (pid < 0) {
    ::close(out[0]);
    ::close(err[0]);
    return run;
  }
  // Draining comes before waitpid because a child blocked on a full pipe would never exit.
  drain(out[0], err[0], run.out, run.err);
  int raw = 0;
  if (::waitpid(pid, &raw, 0) == pid) {
    if (WIFEXITED(raw)) run.status = WEXITSTATUS(raw);
    // A child ended by a signal leaves status at -1 and is reported here only.
    if (WIFSIGNALED(raw)) run.signal = WTERMSIG(raw);
  }
  return run;
}

}  // namespace qv::test
