#pragma once
// The commands of qvtables, one file each; main.cpp reads the command line and picks one.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace qvtables {

int create_tables(const std::string& dir);

// Which records `list` prints.
struct ListFilter {
  bool pending_only = false;             // only records without the deletion mark
  std::optional<std::string> addressee;  // only messages to a server whose name begins so
  std::optional<std::uint64_t> last;     // only the last N of those that pass
};
int list_table(const std::string& path, const ListFilter& filter);

// The figures of the folder, rates measured over `interval`; as JSON when `json`.
int print_stats(const std::string& dir, bool json, std::chrono::milliseconds interval);
// Removes the marked records of the folder's message table; refuses while a table is open.
int pack_folder(const std::string& dir);
// Moves the message table aside under a dated name and starts an empty one, programs running.
int rotate_folder(const std::string& dir);
// The live view of the folder in the terminal, until q is pressed (POSIX systems).
int watch_folder(const std::string& dir);
int hold_exclusive(const std::string& path);

}  // namespace qvtables
