/*
 * Sets up a runtime in two stages: each group of operations first enters its functions in the
 * runtime's registry, and then the table, exchange and socket layers are installed on the runtime
 * itself.
 */
#include "qv/framework.hpp"

#include <memory>

#include "qv/builtins.hpp"
#include "qv/connections.hpp"
#include "qv/core_operations.hpp"
#include "qv/durable_servers.hpp"
#include "qv/error_operations.hpp"
#include "qv/exchange_step.hpp"
#include "qv/exchange_tables.hpp"
#include "qv/native_calls.hpp"
#include "qv/object_operations.hpp"
#include "qv/pending_functions.hpp"
#include "qv/runtime.hpp"
#include "qv/socket_layer.hpp"
#include "qv/storage_operations.hpp"
#include "qv/store_operations.hpp"
#include "qv/table_layer.hpp"
#include "qv/vetos_channels.hpp"

namespace qv {

void install_framework(Runtime& runtime) {
  // This must stay a reference, because the groups below have to fill the runtime's own registry
  // and not a copy.
  FunctionRegistry& functions = runtime.functions();
  register_builtin_functions(functions);
  register_core_operations(functions);
  register_store_operations(functions);
  register_storage_operations(functions);
  register_exchange_operations(functions);
  register_native_operations(functions);
  register_error_operations(functions);
  register_veto_channel_operations(functions);
  register_exchange_step_operations(functions);
  register_connection_operations(functions);
  register_durable_server_operations(functions);
  register_acceptance_wait_operations(functions);
  register_long_data_operations(functions);
  register_pending_function_operations(functions);
  register_object_operations(functions);
  register_socket_operations(functions);

  // These take the whole runtime instead of the registry, and run once all the groups above are
  // registered.
  install_table_layer(runtime);
  install_exchange_tables(runtime);
  install_exchange_step(runtime);
  install_socket_layer(runtime);
}

}  // namespace qv
