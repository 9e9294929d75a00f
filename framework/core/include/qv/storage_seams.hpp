#pragma once
// Where the core hands work to the storage layer when one is installed (a runtime service).
// Without it the runtime keeps everything in memory, as at storage level 1.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

namespace qv {

class Runtime;

struct StorageSeams {
  // The table layer's current table and its record number; "" and 0 when none is current.
  std::function<std::pair<std::string, std::int64_t>(Runtime&)> current_work_position;
  // Makes the named table current and moves it to the record (the saved work position).
  std::function<void(Runtime&, const std::string& table, std::int64_t record)> restore_work_position;
  // Enters a new server in the server directory table (storage level 2).
  std::function<void(Runtime&, const std::string& name, const std::string& type, const std::string& eigenvalue)>
      enter_server;
  // One exchange step of the active server (storage level 2).
  std::function<void(Runtime&)> exchange_step;
};

}  // namespace qv
