#include "qv/server_liveness.hpp"

#include <map>

#include "qv/exchange_table_fields.hpp"
#include "qv/exchange_tables.hpp"
#include "qv/os_locks.hpp"
#include "qv/runtime.hpp"
#include "qv/table_locks.hpp"
#include "qv/text.hpp"
#include "table_file.hpp"

namespace qv {

namespace {

constexpr std::uint64_t kFnvOffset = 14695981039346656037ull;
constexpr std::uint64_t kFnvPrime = 1099511628211ull;

// The marks this process holds, per directory table. Each table has an open of its own, kept
// until the process ends: closing it would drop the marks.
struct LivenessMarks {
  struct Table {
    os::FileHandle file = os::kNoFile;
    std::set<std::uint64_t> held;
  };
  std::map<std::string, Table> tables;

  ~LivenessMarks() {
    for (auto& [path, table] : tables)
      if (table.file != os::kNoFile) os::close_file(table.file);
  }
};

}  // namespace

std::uint64_t liveness_byte(std::string_view server_name) {
  std::uint64_t hash = kFnvOffset;
  for (const char c : lookup_key(server_name)) {
    hash ^= static_cast<unsigned char>(c);
    hash *= kFnvPrime;
  }
  return kLiveFirst + hash % kLiveSlots;
}

void hold_server_liveness(Runtime& rt, std::string_view server_name) {
  if (trim(server_name).empty()) return;
  const std::string path = native_path(storage_file_path(rt, exchange_tables::kDirectoryFile));
  LivenessMarks::Table& table = rt.service<LivenessMarks>().tables[path];
  const std::uint64_t byte = liveness_byte(server_name);
  if (table.held.contains(byte)) return;
  if (table.file == os::kNoFile) table.file = os::open_read_write(path).handle;
  if (table.file == os::kNoFile) return;
  if (os::try_lock_range(table.file, byte, 1, os::LockKind::Shared)) table.held.insert(byte);
}

LivenessProbe::LivenessProbe(std::string directory_path) : path_(native_path(directory_path)) {}

LivenessProbe::~LivenessProbe() {
  if (file_ != os::kNoFile) os::close_file(file_);
}

// A directory table made anew is opened anew: the marks live on the file the servers opened.
bool LivenessProbe::open() {
  if (file_ != os::kNoFile && os::identity_at(path_) == identity_) return true;
  if (file_ != os::kNoFile) os::close_file(file_);
  file_ = os::open_read_write(path_).handle;
  if (file_ == os::kNoFile) return false;
  identity_ = os::identity_of(file_);
  return true;
}

bool LivenessProbe::alive(std::string_view server_name) {
  if (!open()) return true;
  return os::locked_elsewhere(file_, liveness_byte(server_name), 1);
}

bool LivenessProbe::any_alive() {
  if (!open()) return true;
  return os::locked_elsewhere(file_, kLiveFirst, kLiveSlots);
}

}  // namespace qv
