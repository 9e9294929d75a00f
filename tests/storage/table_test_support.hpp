#pragma once
// Fixtures of the table layer tests: a temporary folder, a runtime whose handler records errors,
// and a peer process (the helper program or qvtables) driven line by line through pipes.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "qv/error_handler.hpp"
#include "qv/network_error.hpp"
#include "qv/runtime.hpp"
#include "qv/table_layer.hpp"
#include "temp_dir.hpp"
#include "test_runtime.hpp"

namespace qv::test {

// A fresh temporary folder, removed with everything in it.
using TableDir = TempDir;

inline std::string file_bytes(const std::string& path) { return read_file(path); }
inline void write_bytes(const std::string& path, const std::string& bytes) { write_file(path, bytes); }

// A runtime whose handler is the real one for the recoverable errors (network flag, answer
// false) and records and throws for every other error.
struct TableRuntime : TestRuntime {
  TableRuntime() {
    rt.set_error_hook([this](Runtime& r, const ErrorRecord& e) -> Value {
      errors.push_back(e);
      if (e.can_default) return default_error(r, e);
      throw RaisedError{e};
    });
  }
  TableLayer& tables() { return rt.service<TableLayer>(); }
  bool network_error() { return rt.service<NetworkError>().flag; }
};

// A child process with its standard input and output on pipes; ask() sends one line and reads
// the one-line answer. Closing its input ends it.
class Peer {
 public:
  explicit Peer(const std::vector<std::string>& argv) {
    ::signal(SIGPIPE, SIG_IGN);  // a peer that died makes ask() fail, not the test process
    int in[2];
    int out[2];
    if (::pipe(in) != 0 || ::pipe(out) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(in[0], STDIN_FILENO);
      ::dup2(out[1], STDOUT_FILENO);
      ::close(in[0]);
      ::close(in[1]);
      ::close(out[0]);
      ::close(out[1]);
      std::vector<char*> args;
      std::vector<std::string> copy = argv;
      for (std::string& a : copy) args.push_back(a.data());
      args.push_back(nullptr);
      ::execv(args[0], args.data());
      ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    to_ = in[1];
    from_ = ::fdopen(out[0], "r");
  }
  ~Peer() { finish(); }
  Peer(const Peer&) = delete;
  Peer& operator=(const Peer&) = delete;

  bool running() const { return pid_ > 0 && from_ != nullptr; }

  // The next line the peer prints, without its line end; "<eof>" when it printed none.
  std::string line() {
    std::string s;
    int c;
    while (from_ && (c = std::fgetc(from_)) != EOF && c != '\n') s += static_cast<char>(c);
    return s.empty() && from_ && std::feof(from_) ? "<eof>" : s;
  }

  std::string ask(const std::string& command) {
    const std::string text = command + "\n";
    if (::write(to_, text.data(), text.size()) != static_cast<ssize_t>(text.size())) return "<write failed>";
    return line();
  }

  // Closes its input and waits for it; its exit status (-1 when it did not exit normally).
  int finish() {
    if (to_ >= 0) ::close(to_);
    to_ = -1;
    if (from_) std::fclose(from_);
    from_ = nullptr;
    if (pid_ <= 0) return -1;
    int status = 0;
    const pid_t waited = ::waitpid(pid_, &status, 0);
    pid_ = -1;
    return waited > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t pid_ = -1;
  int to_ = -1;
  FILE* from_ = nullptr;
};

inline std::vector<std::string> helper_command() { return {QV_TABLE_HELPER}; }
inline std::vector<std::string> qvtables_command(std::vector<std::string> args) {
  args.insert(args.begin(), QV_TABLES_TOOL);
  return args;
}

}  // namespace qv::test
