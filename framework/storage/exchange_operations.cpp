// Storage level and path, the exchange tables as operations, and the server directory entry.
#include "qv/exchange_tables.hpp"
#include "qv/function_registry.hpp"
#include "qv/runtime.hpp"
#include "qv/storage_seams.hpp"
#include "qv/table_layer.hpp"
#include "qv/text.hpp"

namespace qv {

namespace {

constexpr std::string_view kDirectoryTable = "QV1.DBF";

Value qv_svsl(Runtime& rt, Args args) {
  const Value& given = arg(args, 1);
  const std::int64_t level = given.is_number() ? given.integer() : text_to_number(given.text()).integer();
  rt.set_sysmem(slot::kStorageLevel, level);
  if (level == kStorageLevelSockets) {
    rt.set_sysmem(slot::kStorageLevel, kStorageLevelShared);
    rt.set_sysmem(slot::kSocketLayer, true);
    rt.call("QV_L3STARTUP", {});
  }
  return {};
}

Value qv_gvsl(Runtime& rt, Args) { return rt.sysmem(slot::kStorageLevel); }

Value qv_svsp(Runtime& rt, Args args) {
  rt.set_sysmem(slot::kStoragePath, arg(args, 1));
  return {};
}

Value qv_gvsp(Runtime& rt, Args) { return rt.sysmem(slot::kStoragePath); }

Value qv_ovfile(Runtime& rt, Args args) {
  open_exchange_table(rt, arg(args, 1).text());
  return {};
}

Value qv_cvfile(Runtime& rt, Args) {
  close_exchange_table(rt);
  return {};
}

Value qv_vsl2ica(Runtime& rt, Args args) { return connection_listed(rt, arg(args, 1).integer()); }

Value qv_vsl2dfca(Runtime& rt, Args args) {
  drop_connection(rt, arg(args, 1).integer());
  return {};
}

void enter_server(Runtime& rt, const std::string& name, const std::string& type, const std::string& eigenvalue) {
  open_exchange_table(rt, kDirectoryTable);
  append_exchange_record(rt, {{"QV_F1", name}, {"QV_F2", type}, {"QV_F3", eigenvalue}});
  close_exchange_table(rt);
}

}  // namespace

void register_exchange_operations(FunctionRegistry& registry) {
  const std::pair<const char*, Value (*)(Runtime&, Args)> operations[] = {
      {"QV_SVSL", qv_svsl},       {"QV_GVSL", qv_gvsl},     {"QV_SVSP", qv_svsp},
      {"QV_GVSP", qv_gvsp},       {"QV_OVFILE", qv_ovfile}, {"QV_CVFILE", qv_cvfile},
      {"QV_VSL2ICA", qv_vsl2ica}, {"QV_VSL2DFCA", qv_vsl2dfca},
  };
  for (const auto& [name, function] : operations) registry.set(name, function);
}

void install_exchange_tables(Runtime& rt) {
  StorageSeams& seams = rt.service<StorageSeams>();
  seams.exchange_step = exchange_step;
  seams.enter_server = enter_server;
}

}  // namespace qv
