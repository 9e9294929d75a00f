// Readers that follow a message table replaced under them.
#include "qv/replaced_table.hpp"

#include <map>

#include "qv/durable_servers.hpp"
#include "qv/exchange_table_fields.hpp"
#include "qv/exchange_tables.hpp"
#include "qv/record_access.hpp"
#include "qv/records.hpp"
#include "qv/runtime.hpp"
#include "qv/table_layer.hpp"

namespace qv {

namespace {

using exchange_tables::kMessageFile;

// The file each server of the process last read its messages from.
struct ReadFiles {
  std::map<std::int64_t, TableFileIdentity> by_server;
};

}  // namespace

MessageTableNow message_table_now(Runtime& rt, std::int64_t server) {
  const auto now = exchange_table_identity(rt, kMessageFile);
  if (!now) return MessageTableNow::Missing;
  const auto& known = rt.service<ReadFiles>().by_server;
  const auto found = known.find(server);
  return found == known.end() || found->second == *now ? MessageTableNow::Same : MessageTableNow::Replaced;
}

bool follow_message_table(Runtime& rt, std::int64_t server) {
  TableLayer& tables = rt.service<TableLayer>();
  const TableFileIdentity opened = tables.current_file_identity();
  auto [entry, first] = rt.service<ReadFiles>().by_server.try_emplace(server, opened);
  if (first || entry->second == opened) return true;
  Array* s = rt.server_record(server);
  if (!s) rt.fail(bound_error("QV_SERVERS"));
  const std::int64_t was_at = field(*s, server::kReadPosition).integer();
  const std::string path = storage_file_path(rt, kMessageFile);
  // What was appended to the old file before it was replaced comes first: its writers were told
  // it went through, and no more is appended there (an append follows the path under the lock).
  if (tables.open_replaced(path)) {
    if (tables.current_file_identity() == entry->second && tables.record_count() > was_at) return true;
    close_exchange_table(rt);
    if (!open_exchange_table_if_present(rt, kMessageFile)) return false;
  }
  tables.forget_replaced(path);
  entry->second = tables.current_file_identity();
  rt.console().write_line("The message table " + path + " was replaced (read up to record " + std::to_string(was_at) +
                          " of the old one): reading the new one from its first record");
  s = rt.server_record(server);
  if (s) s->set(server::kReadPosition, std::int64_t{0});
  forget_pending_marks(rt, kMessageFile);
  restart_on_new_table(rt, server);
  return true;
}

}  // namespace qv
