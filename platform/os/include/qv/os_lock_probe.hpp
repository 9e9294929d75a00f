#pragma once
// Looking at other processes' byte-range locks on a file without taking any: for the tools that
// show who holds a table and who waits. One source file per platform.
#include <cstdint>
#include <optional>
#include <string>

#include "qv/os_file.hpp"

namespace qv::os {

struct SeenLock {
  std::uint64_t start = 0;
  std::uint64_t length = 0;  // 0: to the end of all offsets
  bool exclusive = false;
};

// Opens a file for reading only, shared with every other process; takes no lock.
FileOpen open_for_probe(const std::string& path);
// The first lock another open holds inside the range (length 0: to the end), nothing when none.
// Linux asks the system (F_OFD_GETLK) and takes nothing. Windows can only try: it takes a shared
// lock for an instant and gives it back, which never refuses a reader and tells only that the
// range is held exclusively somewhere in it.
std::optional<SeenLock> probe_lock(FileHandle file, std::uint64_t start, std::uint64_t length);

}  // namespace qv::os
