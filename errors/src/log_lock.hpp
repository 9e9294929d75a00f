#pragma once
// The exclusive lock an error-log handle holds while one entry is written.

namespace qv::detail {

// Waits for an exclusive lock on the whole open file, pausing a little longer after each
// refusal, for at most about a second and a half; false when it was not granted in that time.
// The lock goes away when the file is closed.
bool lock_log_exclusively(int fd);

}  // namespace qv::detail
