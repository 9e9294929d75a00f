/*
 * Registers the socket layer's operations by handing the same registry to each of its five parts
 * in turn.
 */
#include "socket_operations.hpp"

#include "qv/socket_layer.hpp"

namespace qv {

void register_socket_operations(FunctionRegistry& registry) {
  register_access_point_operations(registry);
  register_socket_client_operations(registry);
  register_socket_method_operations(registry);
  register_socket_handover_operations(registry);
  register_pending_function_operations(registry);
}

}  // namespace qv
