// --hold-exclusive (for tests): holds a table as a program that opened it exclusively would.
#include <iostream>

#include "commands.hpp"
#include "qv/os_error_text.hpp"
#include "qv/os_file.hpp"
#include "qv/table_locks.hpp"
#include "tool_status.hpp"

namespace qvtables {

namespace {
constexpr std::string_view kHeldLine = "held";
}  // namespace

int hold_exclusive(const std::string& path) {
  const qv::os::FileHandle fd = qv::os::open_read_write(path).handle;
  if (fd == qv::os::kNoFile) return failure("cannot open " + path + ": " + qv::os::last_error_text());
  qv::TableLocks locks(fd);
  if (!locks.open_exclusive()) return failure(path + " is open in another process");
  std::cout << kHeldLine << std::endl;
  while (std::cin.get() != std::char_traits<char>::eof()) {
  }
  qv::os::close_file(fd);
  return kDone;
}

}  // namespace qvtables
