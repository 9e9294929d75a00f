#include "folder_hold.hpp"

#include <filesystem>

#include "qv/delivery_positions.hpp"
#include "qv/exchange_table_fields.hpp"
#include "qv/os_error_text.hpp"
#include "qv/server_liveness.hpp"
#include "qv/table_locks.hpp"

namespace qvtables {

std::unique_ptr<FolderHold> FolderHold::take(const std::string& folder, std::string& problem) {
  namespace et = qv::exchange_tables;
  std::unique_ptr<FolderHold> hold(new FolderHold);
  const std::string_view names[] = {et::kDirectoryFile, et::kMessageFile, qv::delivery_positions::kFile};
  for (const std::string_view name : names) {
    const std::string path = (std::filesystem::path(folder) / name).string();
    const qv::os::FileOpen opened = qv::os::open_read_write(path);
    if (opened.handle == qv::os::kNoFile) {
      // Durable positions exist only once a durable server saved one.
      if (name == qv::delivery_positions::kFile && opened.os_code == qv::os::kFileNotFound) continue;
      problem = "cannot open " + path + ": " + qv::os::last_error_text();
      return nullptr;
    }
    hold->held_.push_back(opened.handle);
    // A running program keeps the directory open for its liveness marks even between messages.
    const bool marked = name == et::kDirectoryFile && qv::LivenessProbe(path).any_alive();
    if (marked || !qv::TableLocks(opened.handle).open_exclusive()) {
      problem = path + " is open in another process; stop the programs using the folder first";
      return nullptr;
    }
  }
  return hold;
}

FolderHold::~FolderHold() {
  // Closing drops the locks.
  for (const qv::os::FileHandle fd : held_) qv::os::close_file(fd);
}

}  // namespace qvtables
