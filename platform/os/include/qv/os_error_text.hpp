#pragma once
// The text of the calling thread's last system error, for messages.

#include <string>

namespace qv::os {

std::string last_error_text();

}  // namespace qv::os
