#pragma once
// Runs real processes for tests: output captured in files, or input and output on pipes.
// One source file per platform (process_posix.cpp, process_win.cpp).

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv::test {

// A pid on POSIX, a process handle on Windows.
using ProcessId = std::intptr_t;
inline constexpr ProcessId kNoProcess = -1;

struct Spawned {
  ProcessId pid = kNoProcess;
  std::string out_path;
  std::string err_path;
};

// Starts `program` with `args`; stdout and stderr go to the two files. pid -1 on failure.
Spawned spawn_captured(const std::string& program, const std::vector<std::string>& args, const std::string& out_path,
                       const std::string& err_path);

// Waits for the process; its exit status, or -1 when it did not exit normally (killed, crashed).
int wait_status(ProcessId pid);
// The exit status as wait_status() gives it once the process has ended; nullopt while it runs.
std::optional<int> poll_status(ProcessId pid);
// Ends the process at once, as a crash would; wait_status() then gives -1.
void kill_process(ProcessId pid);

// A child with its standard input and output on pipes.
struct PipedChild {
  ProcessId pid = kNoProcess;
  int to = -1;            // its standard input
  FILE* from = nullptr;   // its standard output
};
// argv[0] is the program. A child that dies makes writes fail, never the test process.
PipedChild spawn_piped(const std::vector<std::string>& argv);
bool write_all(int fd, std::string_view text);
void close_input(int fd);

}  // namespace qv::test
