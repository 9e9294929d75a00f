// Test processes on POSIX: posix_spawn, fork and exec, waitpid, SIGKILL.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "process.hpp"

// Starts and ends real child processes for tests. A captured child goes through posix_spawn with
// its outputs sent to files; a piped child goes through fork and exec, with the test holding the
// other ends of its pipes. Either way the pid is later passed to wait_status or poll_status, which
// also reap the child, so its status can be collected only once.
extern char** environ;

namespace qv::test {

namespace {
constexpr mode_t kOutputMode = 0644;
constexpr int kExecFailed = 127;

// A child ended by a signal has no exit status and gives -1.
int status_of(int raw) { return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1; }
pid_t pid_of(ProcessId pid) { return static_cast<pid_t>(pid); }
}  // namespace

Spawned spawn_captured(const std::string& program, const std::vector<std::string>& args, const std::string& out_path,
                       const std::string& err_path) {
  Spawned s{kNoProcess, out_path, err_path};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The files are opened in the child as descriptors 1 and 2, and old contents are cut off.
  posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, kOutputMode);
  posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, kOutputMode);
  std::vector<std::string> all{program};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  // posix_spawn returns 0 on success; otherwise s.pid keeps kNoProcess.
  if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) == 0) s.pid = pid;
  posix_spawn_file_actions_destroy(&actions);
  return s;
}

int wait_status(ProcessId pid) {
  int raw = 0;
  if (::waitpid(pid_of(pid), &raw, 0) != pid_of(pid)) return -1;
  return status_of(raw);
}

std::optional<int> poll_status(ProcessId pid) {
  int raw = 0;
  const pid_t done = ::waitpid(pid_of(pid), &raw, WNOHANG);
  // With WNOHANG, 0 means that the child is still running.
  if (done == 0) return std::nullopt;
  return done == pid_of(pid) ? status_of(raw) : -1;
}

// SIGKILL cannot be caught or ignored. The child still has to be reaped by a wait.
void kill_process(ProcessId pid) { ::kill(pid_of(pid), SIGKILL); }

PipedChild spawn_piped(const std::vector<std::string>& argv) {
  ::signal(SIGPIPE, SIG_IGN);  // a child that died makes writes fail, not the test process
  PipedChild child;
  int in[2];
  int out[2];
  if (argv.empty() || ::pipe(in) != 0 || ::pipe(out) != 0) return child;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(in[0], STDIN_FILENO);
    ::dup2(out[1], STDOUT_FILENO);
    ::close(in[0]);
    ::close(in[1]);
    ::close(out[0]);
    ::close(out[1]);
    // execv wants writable char pointers, and argv is const, so the child points into its own
    // copy.
    std::vector<std::string> copy = argv;
    std::vector<char*> args;
    for (std::string& a : copy) args.push_back(a.data());
    args.push_back(nullptr);
    ::execv(args[0], args.data());
    ::_exit(kExecFailed);
  }
  ::close(in[0]);
  ::close(out[1]);
  child.pid = pid;
  child.to = in[1];
  child.from = ::fdopen(out[0], "r");
  return child;
}

bool write_all(int fd, std::string_view text) {
  // A partial write counts as failure, since the text is not sent again from where it stopped.
  return ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
}

// Once no write end is left open, the child reads end of input.
void close_input(int fd) { ::close(fd); }

}  // namespace qv::test
