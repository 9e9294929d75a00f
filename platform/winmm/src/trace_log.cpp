#include "trace_log.hpp"

#include <cstdio>
#include <cstdlib>

namespace winmm {

namespace {
constexpr const char* kTraceVariable = "WINMM_TRACE";
}

void trace_call(const char* command, MciError result, std::string_view note) {
  // Read on every call so that the log can be switched on while running.
  const char* path = std::getenv(kTraceVariable);
  if (path == nullptr || *path == '\0') return;
  std::FILE* file = std::fopen(path, "a");
  if (file == nullptr) return;
  std::fprintf(file, "%s\t%u", command != nullptr ? command : "", static_cast<unsigned>(result));
  if (!note.empty()) std::fprintf(file, "\t%.*s", static_cast<int>(note.size()), note.data());
  std::fputc('\n', file);
  std::fclose(file);
}

}  // namespace winmm
