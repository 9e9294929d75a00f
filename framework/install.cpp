#include "qv/framework.hpp"

#include "qv/builtins.hpp"
#include "qv/connections.hpp"
#include "qv/core_operations.hpp"
#include "qv/error_operations.hpp"
#include "qv/exchange_tables.hpp"
#include "qv/native_calls.hpp"
#include "qv/object_operations.hpp"
#include "qv/runtime.hpp"
#include "qv/socket_layer.hpp"
#include "qv/storage_operations.hpp"
#include "qv/table_layer.hpp"
#include "qv/vetos_channels.hpp"
#include "qv/store_operations.hpp"

namespace qv {

void install_framework(Runtime& runtime) {
  register_builtin_functions(runtime.functions());
  register_core_operations(runtime.functions());
  register_store_operations(runtime.functions());
  register_storage_operations(runtime.functions());
  register_native_operations(runtime.functions());
  register_error_operations(runtime.functions());
  register_veto_channel_operations(runtime.functions());
  register_exchange_operations(runtime.functions());
  register_connection_operations(runtime.functions());
  register_object_operations(runtime.functions());
  register_socket_operations(runtime.functions());
  install_table_layer(runtime);
  install_exchange_tables(runtime);
}

}  // namespace qv
