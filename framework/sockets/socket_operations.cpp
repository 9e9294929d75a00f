/*
 * Enters the operations of the socket layer's four parts in the registry and fills the runtime's
 * socket hooks, through which the core starts the layer and routes connections to it.
 */
#include "socket_operations.hpp"

#include "qv/runtime.hpp"
#include "qv/socket_layer.hpp"

namespace qv {

void register_socket_operations(FunctionRegistry& registry) {
  register_access_point_operations(registry);
  register_socket_client_operations(registry);
  register_socket_method_operations(registry);
  register_socket_handover_operations(registry);
}

void install_socket_layer(Runtime& rt) {
  SocketHooks& hooks = rt.seams().sockets;
  hooks.start = start_socket_client;
  hooks.select_access_point = select_access_point;
  install_socket_handover(hooks);
}

}  // namespace qv
