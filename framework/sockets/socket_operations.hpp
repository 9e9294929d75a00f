#pragma once
// The socket layer's parts, each registering its own operations.

namespace qv {

class FunctionRegistry;
class Runtime;
class Value;
struct SocketHooks;

void register_access_point_operations(FunctionRegistry& registry);
void register_socket_client_operations(FunctionRegistry& registry);
void register_socket_method_operations(FunctionRegistry& registry);
void register_socket_handover_operations(FunctionRegistry& registry);

// QV_SSAP for C++: selects the partner's access point in the socket object.
bool select_access_point(Runtime& rt, const Value& partner);
// QV_L3STARTUP for C++: declares the socket client in the active server.
void start_socket_client(Runtime& rt);
// QV_L3CON, QV_L3DIS, QV_L3SV and QV_L3SD as the routing's hooks.
void install_socket_handover(SocketHooks& hooks);

}  // namespace qv
