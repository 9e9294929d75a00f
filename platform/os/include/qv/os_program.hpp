#pragma once
// The running program as the system sees it.

#include <string>
#include <string_view>

namespace qv::os {

// The full path of the running program's executable; "" when it cannot be found.
std::string own_program_path();
// The characters that end a folder in a path: "/" on POSIX, "\\/" on Windows.
std::string_view folder_separators();

}  // namespace qv::os
