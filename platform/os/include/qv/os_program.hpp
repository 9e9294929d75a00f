#pragma once
// The running program as the system sees it.

#include <string>

namespace qv::os {

// The full path of the running program's executable; "" when it cannot be found.
std::string own_program_path();

}  // namespace qv::os
