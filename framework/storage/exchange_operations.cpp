// Storage level and path, the exchange tables as operations, and the server directory entry.
#include "qv/exchange_table_fields.hpp"
#include "qv/exchange_tables.hpp"
#include "qv/function_registry.hpp"
#include "qv/runtime.hpp"
#include "qv/server_liveness.hpp"
#include "qv/table_layer.hpp"
#include "qv/text.hpp"

namespace qv {

namespace {

Value qv_gvsl(Runtime& rt, Args) { return rt.sysmem(slot::kStorageLevel); }

Value qv_gvsp(Runtime& rt, Args) { return rt.sysmem(slot::kStoragePath); }

// While an exchange table is open the name is ignored and that table is selected again, so
// QV_CVFILE must come before a different one is opened.
Value qv_ovfile(Runtime& rt, Args args) {
  open_exchange_table(rt, arg(args, 1).text());
  return {};
}

Value qv_cvfile(Runtime& rt, Args) {
  close_exchange_table(rt);
  return {};
}

// Expects no exchange table to be open: otherwise the open one would be re-selected and would get
// this record instead of the directory.
void enter_server(Runtime& rt, const std::string& name, const std::string& type, const std::string& eigenvalue) {
  hold_server_liveness(rt, name);
  open_exchange_table(rt, exchange_tables::kDirectoryFile);
  append_exchange_record(rt, {{"QV_F1", name}, {"QV_F2", type}, {"QV_F3", eigenvalue}});
  close_exchange_table(rt);
}

}  // namespace

Value qv_svsp(Runtime& rt, Args args) {
  rt.set_sysmem(slot::kStoragePath, arg(args, 1));
  return {};
}

Value qv_svsl(Runtime& rt, Args args) {
  const Value& given = arg(args, 1);
  const std::int64_t level = given.is_number() ? given.integer() : text_to_number(given.text()).integer();
  rt.set_sysmem(slot::kStorageLevel, level);
  // The socket level is not kept as the level: QV_GVSL then reads kShared and shared_storage
  // answers true, while kSocketLayer records that sockets were chosen.
  if (level == storage_level::kSockets) {
    rt.set_sysmem(slot::kStorageLevel, storage_level::kShared);
    rt.set_sysmem(slot::kSocketLayer, true);
    // Runs last so that the hook finds both slots set; an empty hook is skipped.
    if (const auto& start = rt.seams().sockets.start) start(rt);
  }
  return {};
}

void register_exchange_operations(FunctionRegistry& registry) {
  const std::pair<const char*, Value (*)(Runtime&, Args)> operations[] = {
      {"QV_SVSL", qv_svsl},       {"QV_GVSL", qv_gvsl},     {"QV_SVSP", qv_svsp},
      {"QV_GVSP", qv_gvsp},       {"QV_OVFILE", qv_ovfile}, {"QV_CVFILE", qv_cvfile},
  };
  for (const auto& [name, function] : operations) registry.set(name, function);
}

void install_exchange_tables(Runtime& rt) {
  StorageHooks& hooks = rt.seams().storage;
  hooks.enter_server = enter_server;
  // Captures the hook already installed before replacing it, so that one must be set earlier; a
  // hook assigned afterwards would drop the settling of marks.
  hooks.close_all_tables = [close_all = std::move(hooks.close_all_tables)](Runtime& r) {
    settle_pending_marks(r);
    if (close_all) close_all(r);
  };
}

}  // namespace qv
