#pragma once
// The exchange step (QV_CVSER at storage level 2): one new record of the message table per call,
// acted on for the active server; and the active server's list of open connections.

#include <cstdint>

namespace qv {

class FunctionRegistry;
class Runtime;

// QV_VSL2ICA: the active server's connection list holds the number.
bool connection_listed(Runtime& rt, std::int64_t number);
// QV_VSL2DFCA: drops the number from the active server's list and marks that connect request
// deleted, with the message table open and selected; the current record stays current.
void drop_connection(Runtime& rt, std::int64_t number);
void exchange_step(Runtime& rt);

void register_exchange_step_operations(FunctionRegistry& registry);
// Fills the core's exchange-step hook.
void install_exchange_step(Runtime& rt);

}  // namespace qv
