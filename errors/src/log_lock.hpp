#pragma once
// The exclusive lock an error-log handle holds while one entry is written.

#include "qv/os_log_file.hpp"

namespace qv::detail {

// Waits for an exclusive lock on the whole open file, pausing a little longer after each
// refusal, for at most about a second and a half. Busy when another holder kept it all that
// time, Failed when the system refused the lock outright. The lock goes away when the file is
// closed.
os::LockAttempt lock_log_exclusively(int fd);

}  // namespace qv::detail
