// The last POSIX error as text.
#include <cerrno>
#include <cstring>

#include "qv/os_error_text.hpp"

namespace qv::os {

std::string last_error_text() { return std::strerror(errno); }

}  // namespace qv::os
