#pragma once
// Fixtures of the table layer tests: a temporary folder, a runtime whose handler records errors,
// and a peer process (the helper program or qvtables) driven line by line through pipes.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "qv/error_handler.hpp"
#include "qv/network_error.hpp"
#include "qv/runtime.hpp"
#include "qv/table_layer.hpp"
#include "process.hpp"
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
  // A peer that died makes ask() fail, not the test process.
  explicit Peer(const std::vector<std::string>& argv) {
    const PipedChild child = spawn_piped(argv);
    pid_ = child.pid;
    to_ = child.to;
    from_ = child.from;
  }
  ~Peer() { finish(); }
  Peer(const Peer&) = delete;
  Peer& operator=(const Peer&) = delete;

  bool running() const { return pid_ > 0 && from_ != nullptr; }

  // The next line the peer prints, without its line end (LF or CR LF); "<eof>" when it printed none.
  std::string line() {
    std::string s;
    int c;
    while (from_ && (c = std::fgetc(from_)) != EOF && c != '\n') s += static_cast<char>(c);
    if (!s.empty() && s.back() == '\r') s.pop_back();
    return s.empty() && from_ && std::feof(from_) ? "<eof>" : s;
  }

  std::string ask(const std::string& command) {
    const std::string text = command + "\n";
    if (!write_all(to_, text)) return "<write failed>";
    return line();
  }

  // Closes its input and waits for it; its exit status (-1 when it did not exit normally).
  int finish() {
    if (to_ >= 0) close_input(to_);
    to_ = -1;
    if (from_) std::fclose(from_);
    from_ = nullptr;
    if (pid_ <= 0) return -1;
    const int status = wait_status(pid_);
    pid_ = kNoProcess;
    return status;
  }

 private:
  ProcessId pid_ = kNoProcess;
  int to_ = -1;
  FILE* from_ = nullptr;
};

inline std::vector<std::string> helper_command() { return {QV_TABLE_HELPER}; }
inline std::vector<std::string> qvtables_command(std::vector<std::string> args) {
  args.insert(args.begin(), QV_TABLES_TOOL);
  return args;
}

}  // namespace qv::test
