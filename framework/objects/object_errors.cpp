#include "qv/object_errors.hpp"

#include "qv/program_end.hpp"
#include "qv/runtime.hpp"

namespace qv {

void end_with_object_error(Runtime& rt, std::initializer_list<std::string_view> lines) {
  for (std::string_view line : lines) rt.console().write_line(line);
  // An orderly end: what the tables hold reaches the files before the process goes.
  end_program(rt, kObjectErrorExitStatus);
}

}  // namespace qv
