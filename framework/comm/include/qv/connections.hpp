#pragma once
// Connections: a server's named links to partner servers, in one process (storage level 1) or
// through the shared message table (level 2), with the socket layer's branch at level 3.

namespace qv {

class FunctionRegistry;

void register_connection_operations(FunctionRegistry& registry);

}  // namespace qv
