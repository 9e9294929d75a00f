#pragma once
// The shared exchange tables "QV1.DBF" and "QV2.DBF" of the storage folder: opening, closing
// and the lock protocol every process obeys when it appends, changes or marks a record.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "qv/value.hpp"

namespace qv {

class FunctionRegistry;

inline constexpr std::string_view kLockFailedLine = "Lock Process Failed";

bool shared_storage(Runtime& rt);

// QV_OVFILE: opens the named exchange table in a free work area, or re-selects the open one.
void open_exchange_table(Runtime& rt, std::string_view file_name);
// QV_CVFILE: closes the open exchange table, if any.
void close_exchange_table(Runtime& rt);

using FieldValues = std::vector<std::pair<std::string_view, std::string>>;

// Appends one record under the file lock, writes its fields, flushes and unlocks. A lock that
// stays refused prints "Lock Process Failed"; a value wider than its field prints a line saying
// so. In both cases nothing is appended and the answer is false.
bool append_exchange_record(Runtime& rt, const FieldValues& fields);
// Writes one field of the current record under its record lock, held until the table closes.
bool write_locked_field(Runtime& rt, std::string_view field, const std::string& text);
// Marks the current record deleted under its record lock, then releases the locks.
bool mark_exchange_record_deleted(Runtime& rt);

void register_exchange_operations(FunctionRegistry& registry);
// QV_SVSL and QV_SVSP: the storage level and folder.
Value qv_svsl(Runtime& rt, Args args);
Value qv_svsp(Runtime& rt, Args args);
// Fills the core's storage hooks for the server directory.
void install_exchange_tables(Runtime& rt);

}  // namespace qv
