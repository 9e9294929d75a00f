#pragma once
// Runs a program as a user would from a shell: in a chosen folder, with chosen environment
// variables, standard input empty, both outputs captured in files.

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <fcntl.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "temp_dir.hpp"

extern char** environ;

namespace qv::test {

struct Command {
  std::string program;
  std::vector<std::string> args;
  std::string folder;                                         // "" keeps the test's own
  std::map<std::string, std::optional<std::string>> environment;  // nullopt removes the variable
};

struct Finished {
  int status = -1;  // -1 when the process did not exit by itself
  std::string out;
  std::string err;
};

// A started process; killed at destruction if it was not waited for.
class Started {
 public:
  Started(const Command& c, const std::string& out_path, const std::string& err_path)
      : out_path_(out_path), err_path_(err_path) {
    constexpr mode_t kMode = 0644;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, kMode);
    posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, kMode);
    if (!c.folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, c.folder.c_str());

    std::vector<std::string> all{c.program};
    all.insert(all.end(), c.args.begin(), c.args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);

    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
      const std::string entry = *e;
      if (!c.environment.contains(entry.substr(0, entry.find('=')))) env.push_back(entry);
    }
    for (const auto& [name, value] : c.environment)
      if (value) env.push_back(name + "=" + *value);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    if (posix_spawn(&pid_, c.program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~Started() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  Started(const Started&) = delete;
  Started& operator=(const Started&) = delete;

  bool running() const { return pid_ > 0; }
  std::string output() const { return read_file(out_path_); }
  std::string errors() const { return read_file(err_path_); }

  // Waits, within `patience`, until standard output holds `text`.
  bool shows(const std::string& text, std::chrono::seconds patience) const {
    const auto give_up = std::chrono::steady_clock::now() + patience;
    while (std::chrono::steady_clock::now() < give_up) {
      if (output().find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }

  // Waits, within `patience`, for the end; a process still running then is killed.
  Finished finish(std::chrono::seconds patience) {
    Finished f;
    const auto give_up = std::chrono::steady_clock::now() + patience;
    while (pid_ > 0) {
      int raw = 0;
      const pid_t done = ::waitpid(pid_, &raw, WNOHANG);
      if (done == pid_) {
        f.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        pid_ = -1;
      } else if (done < 0 || std::chrono::steady_clock::now() >= give_up) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
      } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
    }
    f.out = output();
    f.err = errors();
    return f;
  }

 private:
  pid_t pid_ = -1;
  std::string out_path_;
  std::string err_path_;
};

inline constexpr std::chrono::seconds kProcessPatience{60};

// Runs `c` to its end; the outputs pass through files named after `tag` in `scratch`.
inline Finished run_command(const Command& c, const TempDir& scratch, const std::string& tag = "run") {
  Started s(c, scratch.file(tag + ".out"), scratch.file(tag + ".err"));
  return s.finish(kProcessPatience);
}

}  // namespace qv::test
