#pragma once
// The file states a power loss could leave, worked out from a journal of writes and syncs: what
// a file held at its last completed sync is on the disk; every write after it may be lost,
// land out of order, or land in part, 512-byte sector by sector.

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "file_journal.hpp"

namespace qv::test {

inline constexpr std::uint64_t kSectorSize = 512;

struct CrashState {
  std::size_t point = 0;   // the operations issued before the power went: ops()[0, point)
  std::string how;         // which of the unsynced writes landed, for messages
  std::map<std::string, std::string> files;  // path -> contents after the restart
};

// Calls `visit` for `variants` states at every point where a sync was about to complete or had
// just completed, and at the end: the first variant loses every unsynced write, the second keeps
// them all, the others keep a seeded choice of them (in a shuffled order) or of their sectors.
void for_each_crash_state(const FileJournal& journal, std::uint64_t seed, int variants,
                          const std::function<void(const CrashState&)>& visit);

}  // namespace qv::test
