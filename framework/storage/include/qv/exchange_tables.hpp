#pragma once
// The shared exchange tables "QV1.DBF" and "QV2.DBF" of the storage folder: opening, closing
// and the lock protocol every process obeys when it appends, changes or marks a record.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "qv/value.hpp"

namespace qv {

class FunctionRegistry;

inline constexpr std::string_view kLockFailedLine = "Lock Process Failed";

bool shared_storage(Runtime& rt);
// A file of the storage folder, as the tables there are opened.
std::string storage_file_path(Runtime& rt, std::string_view file_name);
// How long a refused lock on a shared table is waited for (QV_LOCK_WAIT).
std::chrono::milliseconds lock_wait_limit(Runtime& rt);

// QV_OVFILE: opens the named exchange table in a free work area, or re-selects the open one.
void open_exchange_table(Runtime& rt, std::string_view file_name);
// The same, but a table missing from the folder for the moment (being replaced) is no error: the
// answer is false and no table is open. A table that is there opens as above.
bool open_exchange_table_if_present(Runtime& rt, std::string_view file_name);
// What a send does when open_exchange_table_if_present found no table: it fails as a refused
// append does (a console line, the recoverable append error) and answers false.
bool exchange_table_missing(Runtime& rt, std::string_view file_name);
// Which file the folder's table of that name is now (device and file number, or the platform's
// equivalent); nothing when no file is there. A table made anew under the name is another file.
using TableFileIdentity = std::pair<std::uint64_t, std::uint64_t>;
std::optional<TableFileIdentity> exchange_table_identity(Runtime& rt, std::string_view file_name);
// Forgets the deletion marks still waiting for a table that was replaced: their record numbers
// belong to the file that is gone.
void forget_pending_marks(Runtime& rt, std::string_view file_name);
// QV_CVFILE: closes the open exchange table, if any.
void close_exchange_table(Runtime& rt);

using FieldValues = std::vector<std::pair<std::string_view, std::string>>;

// Appends one record under the file lock, writes its fields, flushes and unlocks. A lock that
// stays refused prints "Lock Process Failed"; a value wider than its field prints a line saying
// so. In both cases nothing is appended and the answer is false.
bool append_exchange_record(Runtime& rt, const FieldValues& fields);
// Writes one field of the current record under its record lock, held until the table closes.
bool write_locked_field(Runtime& rt, std::string_view field, const std::string& text);
// Marks the current record deleted under its record lock, then releases the locks. A reader never
// waits for a writer: while the lock is refused the mark is kept and set at a later close of the
// table, or before the process ends.
bool mark_exchange_record_deleted(Runtime& rt);
// Sets the marks still waiting, waiting up to a bound for their locks (the end of the program).
void settle_pending_marks(Runtime& rt);

// Between exchange steps, from the header alone (no work area, no lock): whether the message
// table may hold records past `known`. True when that cannot be told.
bool message_table_may_have_more(Runtime& rt, std::int64_t known);
// Returns when the message table changes, or after `timeout`.
void wait_for_message_table(Runtime& rt, std::chrono::milliseconds timeout);

void register_exchange_operations(FunctionRegistry& registry);
// QV_SVSL and QV_SVSP: the storage level and folder.
Value qv_svsl(Runtime& rt, Args args);
Value qv_svsp(Runtime& rt, Args args);
// Fills the core's storage hooks for the server directory, and settles pending marks before the
// tables close at the end of the program.
void install_exchange_tables(Runtime& rt);

}  // namespace qv
