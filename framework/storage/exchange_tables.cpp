#include "qv/exchange_tables.hpp"

#include <chrono>

#include "qv/runtime.hpp"
#include "qv/table_layer.hpp"
#include "qv/text.hpp"

namespace qv {

namespace {

// Another process holds a lock only for the moment of its own append or mark, so a refused lock
// is waited for a short, bounded time before the protocol gives up.
constexpr auto kLockPatience = std::chrono::milliseconds(1000);

void lock_failed(Runtime& rt) { rt.console().write_line(kLockFailedLine); }

std::string table_path(Runtime& rt, std::string_view file_name) {
  // The folder and the file name are joined with the platform's separator.
  return rt.sysmem(slot::kStoragePath).text() + "/" + std::string(file_name);
}

// The first field whose value is wider than the field, or nullptr.
const std::pair<std::string_view, std::string>* too_wide(TableLayer& tables, const FieldValues& fields) {
  for (const auto& field : fields)
    if (field.second.size() > tables.field_width(field.first)) return &field;
  return nullptr;
}

}  // namespace

bool shared_storage(Runtime& rt) { return rt.sysmem(slot::kStorageLevel).integer() == storage_level::kShared; }

void open_exchange_table(Runtime& rt, std::string_view file_name) {
  TableLayer& tables = rt.service<TableLayer>();
  if (!rt.sysmem(slot::kExchangeOpen).logical()) {
    rt.set_sysmem(slot::kExchangeOpen, true);
    tables.select_free_area();
    tables.open_shared(rt, table_path(rt, file_name));
    rt.set_sysmem(slot::kExchangeAlias, tables.current_alias());
  } else {
    tables.select_area(rt, rt.sysmem(slot::kExchangeAlias).text());
  }
}

void close_exchange_table(Runtime& rt) {
  if (!rt.sysmem(slot::kExchangeOpen).logical()) return;
  TableLayer& tables = rt.service<TableLayer>();
  const std::string alias = rt.sysmem(slot::kExchangeAlias).text();
  rt.set_sysmem(slot::kExchangeOpen, false);
  rt.set_sysmem(slot::kExchangeAlias, "");
  // A table that never opened (its open was refused) leaves nothing to close.
  if (alias.empty()) return;
  tables.select_area(rt, alias);
  tables.close();
}

bool append_exchange_record(Runtime& rt, const FieldValues& fields) {
  TableLayer& tables = rt.service<TableLayer>();
  if (const auto* field = too_wide(tables, fields)) {
    rt.console().write_line("Value too long for field " + std::string(field->first) + " of " +
                            tables.current_alias() + ": nothing appended");
    return false;
  }
  if (!tables.file_lock_patiently(kLockPatience)) {
    lock_failed(rt);
    return false;
  }
  if (!tables.append_blank(rt)) {
    tables.unlock();
    lock_failed(rt);
    return false;
  }
  for (const auto& [name, text] : fields) tables.write_field(rt, name, text);
  tables.flush_all();
  tables.unlock();
  return true;
}

bool write_locked_field(Runtime& rt, std::string_view field, const std::string& text) {
  TableLayer& tables = rt.service<TableLayer>();
  if (!tables.record_lock_patiently(kLockPatience)) {
    lock_failed(rt);
    return false;
  }
  const bool written = tables.write_field(rt, field, text);
  tables.flush_all();
  return written;
}

bool mark_exchange_record_deleted(Runtime& rt) {
  TableLayer& tables = rt.service<TableLayer>();
  if (!tables.record_lock_patiently(kLockPatience)) {
    lock_failed(rt);
    return false;
  }
  tables.mark_deleted();
  tables.unlock();
  return true;
}

}  // namespace qv
