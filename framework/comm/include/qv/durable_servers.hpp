#pragma once
// Durable servers: an opt-in reader of the message table that keeps its read position in
// QVPOS.DBF, resumes from it after a restart, takes back the connections it had accepted, and
// marks a record only once the fire-loop pass after its delivery has run. Records are thus
// handled at least once across kills: one whose handling a kill cut short is delivered again.

#include <cstdint>

namespace qv {

class FunctionRegistry;
class Runtime;

bool is_durable(Runtime& rt, std::int64_t server);

// At the first exchange step of a durable server, with the message table open and selected:
// sets its read position from the saved one (0 when it has none: it then starts at the oldest
// unmarked record) and puts back into its connection list the connect requests addressed to it
// that it had accepted and that are still unmarked.
void resume_durable_server(Runtime& rt, std::int64_t server);
// A record delivered to a durable server: marked when the server's next step begins.
void hold_until_handled(Runtime& rt, std::int64_t server, std::int64_t record);
// With the message table open and selected: marks the records the last pass has handled.
void mark_handled(Runtime& rt, std::int64_t server);
// Saves the server's position when enough records went by, or when `idle` and its last save is a
// moment old; the saved position never passes a record the server took and has not marked.
void save_position_when_due(Runtime& rt, std::int64_t server, bool idle);
// Whether an idle step still has work for the server: held records or an unsaved position.
bool durable_work_pending(Runtime& rt, std::int64_t server);
// The server's message table was replaced: the records it held back belong to the old file, and
// its position in the new one starts at 0, saved at its next chance.
void restart_on_new_table(Runtime& rt, std::int64_t server);
// Marks and saves for every durable server: the fire loop has ended normally.
void settle_durable_servers(Runtime& rt);

void register_durable_server_operations(FunctionRegistry& registry);

}  // namespace qv
