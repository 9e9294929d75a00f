#pragma once
// The settings that govern the HTML error log (runtime service) and where the log goes by default.

#include <string>
#include <string_view>

namespace qv {

class Runtime;

inline constexpr std::string_view kErrorLogFileName = "ErrorLog.htm";
inline constexpr char kPathSeparator = '/';

struct ErrorLogSettings {
  std::string path;          // "" until set: the default path
  bool logging = true;       // the logging switch
  bool show_detail = true;   // the detail switch: the box shows the mapped frames
};

// The part of a path before its last separator; "." when it has none.
std::string file_path_part(std::string_view path);
// The folder of `program` (a program file's path) joined with kErrorLogFileName.
std::string log_path_beside(std::string_view program);
// The running program's folder joined with kErrorLogFileName.
std::string default_log_path();
// _SETERRORLOGFILE: an empty or blank text selects the default path.
void set_error_log_file(Runtime& rt, std::string_view path);
// The path in force.
std::string error_log_path(Runtime& rt);

}  // namespace qv
