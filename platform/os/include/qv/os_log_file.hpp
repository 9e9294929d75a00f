#pragma once
// Append-only log files as the error log keeps them: plain descriptors (scripts hold them as
// numbers), opened for appending, locked whole while an entry is written.

#include <cstdint>
#include <string>
#include <string_view>

namespace qv::os {

inline constexpr int kNoDescriptor = -1;

struct LogOpen {
  int fd = kNoDescriptor;
  bool missing = false;  // the file does not exist (as opposed to any other failure)
};

// Opens an existing file for appending.
LogOpen open_log(const std::string& path);
// Opens a file for appending, making it when it does not exist; kNoDescriptor on failure.
int create_log(const std::string& path);
void close_log(int fd);
// Writes all of `text` at the end; a log that cannot be written loses the rest.
void append_to_log(int fd, std::string_view text);
std::uint64_t log_size(int fd);
bool empty_log(int fd);

enum class LockAttempt { Granted, Busy, Failed };
// One attempt at an exclusive lock of the whole file, never waiting; closing drops it.
LockAttempt try_lock_log(int fd);

}  // namespace qv::os
