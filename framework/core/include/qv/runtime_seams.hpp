#pragma once
// The hooks through which the core (and the modules low in the stack) reach the modules above
// them. Each module fills its own hooks once, when the framework is installed; an empty hook
// means that module is not part of this runtime, and the caller does without it.

#include <cstdint>
#include <functional>
#include <string>

#include "qv/gui_kit.hpp"

namespace qv {

class Runtime;
class Value;

// The table and record the current work area is on: what the dispatcher saves and restores.
struct WorkPosition {
  std::string table;  // the table's alias, "" when the current work area holds none
  std::int64_t record = 0;
  bool operator==(const WorkPosition&) const = default;
};

// Filled by the storage and communication modules.
struct StorageHooks {
  std::function<WorkPosition(Runtime&)> current_work_position;
  // Makes the named table current again and moves it to the record.
  std::function<void(Runtime&, const WorkPosition&)> restore_work_position;
  // Closes every open table, so what they hold reaches the files before the process ends.
  std::function<void(Runtime&)> close_all_tables;
  // Enters a new server in the server directory table (storage level 2).
  std::function<void(Runtime&, const std::string& name, const std::string& type, const std::string& eigenvalue)>
      enter_server;
  // One exchange step of the active server (storage level 2).
  std::function<void(Runtime&)> exchange_step;
  // The fire loop has ended normally: what its last pass handled is settled.
  std::function<void(Runtime&)> fire_loop_ended;
};

// Filled by the socket layer: how storage level 3 and the connection routing reach it.
struct SocketHooks {
  // Sets up the socket client when a program selects storage level 3.
  std::function<void(Runtime&)> start;
  // Selects the access point of the partner; false when it has none.
  std::function<bool(Runtime&, const Value& partner)> select_access_point;
  std::function<void(Runtime&)> connect;
  std::function<void(Runtime&)> disconnect;
  std::function<void(Runtime&, const Value& payload)> send_veto;
  std::function<void(Runtime&, const Value& payload)> send_data;
};

struct RuntimeSeams {
  StorageHooks storage;
  SocketHooks sockets;
  GuiKitSlot gui;
};

}  // namespace qv
