#pragma once
// The socket layer's parts, each registering its own operations.

namespace qv {

class FunctionRegistry;

void register_access_point_operations(FunctionRegistry& registry);
void register_socket_client_operations(FunctionRegistry& registry);
void register_socket_method_operations(FunctionRegistry& registry);
void register_socket_handover_operations(FunctionRegistry& registry);
void register_pending_function_operations(FunctionRegistry& registry);

}  // namespace qv
