#include "trace_log.hpp"

#include <cstdio>
#include <cstdlib>

namespace winmm {

namespace {
constexpr const char* kTraceVariable = "WINMM_TRACE";
}

void trace_call(const char* command, MciError result) {
  // Read on every call so that the log can be switched on while running.
  const char* path = std::getenv(kTraceVariable);
  if (path == nullptr || *path == '\0') return;
  std::FILE* file = std::fopen(path, "a");
  if (file == nullptr) return;
  std::fprintf(file, "%s\t%u\n", command != nullptr ? command : "", static_cast<unsigned>(result));
  std::fclose(file);
}

}  // namespace winmm
