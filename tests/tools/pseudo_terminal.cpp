/*
 * Runs a program on a pseudo-terminal and gathers what it shows, so a test can wait for text, for
 * key-by-key reading or for the end. The constructor forks; the child enters the folder and
 * becomes the program, while the parent keeps master_ and pid_. Every read goes through read_some,
 * which appends to shown_ and sets closed_ at the terminal's end. The waiting methods call it in
 * short steps between checks of their deadline, so output keeps being drained while they wait.
 */
#include "pseudo_terminal.hpp"

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;

namespace qv::test {

namespace {

constexpr unsigned short kRows = 24;
constexpr unsigned short kColumns = 100;
constexpr std::size_t kChunk = 4096;
// The longest single wait for output inside the waiting methods; their deadlines are looked at
// between these steps.
constexpr std::chrono::milliseconds kPollStep{50};
constexpr int kExecFailed = 127;

}  // namespace

PseudoTerminal::PseudoTerminal(const std::string& program, const std::vector<std::string>& args,
                               const std::string& folder, const std::map<std::string, std::string>& environment) {
  // Everything the child needs is built before the fork: after it only exec-safe calls run.
  std::vector<std::string> all{program};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // The pointers refer into the strings of `all`, which must not grow or change from here on.
  // execve needs the closing null pointer.
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    // An inherited entry gives way to one of the same name in `environment`, so the child never
    // gets both: "TERM=xterm" is looked up as "TERM".
    if (!environment.contains(entry.substr(0, entry.find('=')))) env.push_back(entry);
  }
  for (const auto& [name, value] : environment) env.push_back(name + "=" + value);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  winsize size{};
  size.ws_row = kRows;
  size.ws_col = kColumns;
  pid_ = ::forkpty(&master_, nullptr, nullptr, &size);
  if (pid_ == 0) {
    if (::chdir(folder.c_str()) != 0) ::_exit(kExecFailed);
    ::execve(program.c_str(), argv.data(), envp.data());
    ::_exit(kExecFailed);
  }
}

PseudoTerminal::~PseudoTerminal() {
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  if (master_ >= 0) ::close(master_);
}

void PseudoTerminal::type(std::string_view keys) {
  while (!keys.empty() && master_ >= 0) {
    const ssize_t n = ::write(master_, keys.data(), keys.size());
    if (n < 0 && errno == EINTR) continue;
    // A failed write drops the remaining keys without a report.
    if (n <= 0) return;
    keys.remove_prefix(static_cast<std::size_t>(n));
  }
}

std::size_t PseudoTerminal::read_some(std::chrono::milliseconds wait) {
  if (master_ < 0 || closed_) return 0;
  pollfd p{master_, POLLIN, 0};
  if (::poll(&p, 1, static_cast<int>(wait.count())) <= 0) return 0;
  char buffer[kChunk];
  const ssize_t n = ::read(master_, buffer, sizeof buffer);
  if (n < 0 && errno == EINTR) return 0;
  // Linux answers EIO once the program and everything it started have closed the terminal.
  if (n <= 0) {
    closed_ = true;
    return 0;
  }
  shown_.append(buffer, static_cast<std::size_t>(n));
  return static_cast<std::size_t>(n);
}

bool PseudoTerminal::reads_keys(std::chrono::seconds patience) {
  const auto give_up = std::chrono::steady_clock::now() + patience;
  for (;;) {
    // The two ends of a pseudo-terminal share its modes.
    termios modes{};
    // ICANON cleared means keys reach the program at once instead of after Enter.
    if (master_ >= 0 && ::tcgetattr(master_, &modes) == 0 && (modes.c_lflag & ICANON) == 0) return true;
    if (closed_ || std::chrono::steady_clock::now() >= give_up) return false;
    read_some(kPollStep);
  }
}

bool PseudoTerminal::shows(std::string_view text, std::size_t from, std::chrono::seconds patience) {
  const auto give_up = std::chrono::steady_clock::now() + patience;
  while (shown_.find(text, from) == std::string::npos) {
    if (closed_ || std::chrono::steady_clock::now() >= give_up) return false;
    read_some(kPollStep);
  }
  return true;
}

std::optional<int> PseudoTerminal::finish(std::chrono::seconds patience) {
  const auto give_up = std::chrono::steady_clock::now() + patience;
  while (pid_ > 0) {
    int raw = 0;
    const pid_t done = ::waitpid(pid_, &raw, WNOHANG);
    if (done == pid_) {
      // The process is reaped, so the destructor must not signal this number again: the system may
      // give it to another process.
      pid_ = -1;
      // What it showed last is read before the terminal goes.
      while (read_some(kPollStep) > 0) {
      }
      return WIFEXITED(raw) ? std::optional<int>(WEXITSTATUS(raw)) : std::nullopt;
    }
    // A waitpid error and a spent patience both leave the loop for the kill below, and the result
    // is nullopt.
    if (done < 0 || std::chrono::steady_clock::now() >= give_up) break;
    // Reading keeps the program from blocking on a full terminal.
    read_some(kPollStep);
  }
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
  return std::nullopt;
}

}  // namespace qv::test
