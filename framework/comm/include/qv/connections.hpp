#pragma once
// Connections: a server's named links to partner servers, in one process (storage level 1) or
// through the shared message table (level 2), with the socket layer's branch at level 3.

#include "qv/value.hpp"

namespace qv {

class FunctionRegistry;

void register_connection_operations(FunctionRegistry& registry);
// QV_CWACC: waiting for the partner's acceptance.
void register_acceptance_wait_operations(FunctionRegistry& registry);
// QV_CSDL: sending long data.
void register_long_data_operations(FunctionRegistry& registry);

// Named entry points, for C++ code built on the runtime.
Value qv_newconnection(Runtime& rt, Args args);
Value qv_contype(Runtime& rt, Args args);
Value qv_conset(Runtime& rt, Args args);
Value qv_conserver(Runtime& rt, Args args);
Value qv_scc(Runtime& rt, Args args);
Value qv_cconnect(Runtime& rt, Args args = {});
Value qv_conacc(Runtime& rt, Args args = {});
Value qv_csv(Runtime& rt, Args args);
Value qv_csd(Runtime& rt, Args args);
Value qv_cdisconnect(Runtime& rt, Args args = {});
Value qv_acccon(Runtime& rt, Args args = {});
// QV_RTCON: the server's receive veto was called for a connect request.
bool connect_request_arrived(Runtime& rt);

}  // namespace qv
