#pragma once
// Putting a new file in an old one's place at once: a reader of the path sees the old file or the
// new one, never neither nor a mix, and after a crash the path holds one of them whole.
#include <string>

namespace qv::os {

// Renames `from` over `to` (same folder), then makes the rename durable (the folder is synced on
// POSIX systems; Windows writes the rename through). False, with `problem` set, on failure.
bool replace_file(const std::string& from, const std::string& to, std::string& problem);

}  // namespace qv::os
