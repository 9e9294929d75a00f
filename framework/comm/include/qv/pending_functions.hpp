#pragma once
// QV_SETDS, QV_SETCS, QV_SETVS, QV_SETSS: the set-up functions a NETWORK server's system work
// calls once.

namespace qv {

class FunctionRegistry;

void register_pending_function_operations(FunctionRegistry& registry);

}  // namespace qv
