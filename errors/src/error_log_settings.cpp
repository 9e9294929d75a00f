/*
 * Works out where the error log goes: a path that was set is used as it stands, otherwise the log
 * is placed beside the running program and that result is kept in the runtime's settings.
 */
#include "qv/error_log_settings.hpp"

#include "qv/os_program.hpp"
#include "qv/runtime.hpp"
#include "qv/text.hpp"

namespace qv {

namespace {
constexpr std::string_view kCurrentDirectory = ".";
}  // namespace

std::string file_path_part(std::string_view path) {
  const std::size_t last = path.find_last_of(os::folder_separators());
  if (last == std::string_view::npos) return std::string(kCurrentDirectory);
  // The separator is dropped, so "/prog" split at its '/' gives an empty text; log_path_beside
  // adds the separator again.
  return std::string(path.substr(0, last));
}

std::string log_path_beside(std::string_view program) {
  const std::size_t last = program.find_last_of(os::folder_separators());
  std::string path = file_path_part(program);
  // The log's name joins the folder with the separator the program's own path uses.
  path += last == std::string_view::npos ? kPathSeparator : program[last];
  path += kErrorLogFileName;
  return path;
}

std::string default_log_path() { return log_path_beside(os::own_program_path()); }

void set_error_log_file(Runtime& rt, std::string_view path) {
  rt.service<ErrorLogSettings>().path = trim(path).empty() ? default_log_path() : std::string(path);
}

std::string error_log_path(Runtime& rt) {
  ErrorLogSettings& settings = rt.service<ErrorLogSettings>();
  // Storing the default here means later calls return it without working it out again.
  if (settings.path.empty()) settings.path = default_log_path();
  return settings.path;
}

}  // namespace qv
