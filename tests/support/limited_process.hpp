#pragma once
// Runs a program under resource limits (POSIX only): the child sets them on itself after the
// fork, ignores SIGXFSZ so a write past the file-size limit fails with EFBIG instead of killing
// it, and then runs the program. Both outputs come back through pipes, which no limit touches.

#include <sys/resource.h>

#include <string>
#include <vector>

namespace qv::test {

struct ResourceLimit {
  int resource;  // RLIMIT_AS, RLIMIT_FSIZE, ...
  rlim_t value;  // both the soft and the hard limit
};

struct LimitedRun {
  int status = -1;       // the exit status; -1 when the process did not exit by itself
  int signal = 0;        // the signal that ended it, if one did
  std::string out;
  std::string err;
};

// Runs `program` with `args` in `folder` ("" keeps the current one) under `limits`, standard
// input empty, and waits for its end.
LimitedRun run_limited(const std::string& program, const std::vector<std::string>& args,
                       const std::vector<ResourceLimit>& limits, const std::string& folder = "");

}  // namespace qv::test
