/*
 * Carries the gateway's traffic to and from the exchange tables through the runtime's table layer.
 * Each operation opens the one table it needs, moves that table's current record to where it reads
 * or writes, and closes it before returning, so no position survives between calls. Record numbers
 * are what links the calls: `append` hands out the last one, and `consumed`, `data_of` and
 * `mark_consumed` take them to find a record again. The sender's identity comes from the runtime's
 * active server record.
 */
#include "exchange_writer.hpp"

#include "qv/exchange_tables.hpp"
#include "qv/records.hpp"
#include "qv/runtime.hpp"
#include "qv/table_layer.hpp"
#include "qv/text.hpp"

namespace qv::gateway {

namespace {

constexpr std::string_view kMessageTable = "QV2.DBF";
constexpr std::string_view kDirectoryTable = "QV1.DBF";
constexpr std::string_view kNotAccepted = "FALSE";

// The kind decides where things go. A connect request has its addressee in QV_R4; the other kinds
// have it in QV_R2 and use QV_R4 for the connection number. Data for Echo on connection 7 gets
// OP_CODE 3, QV_R2 Echo and 7 as text in QV_R4.
FieldValues fields_of(Runtime& rt, const OutgoingRecord& r) {
  const Array& me = rt.active_server_record();
  const std::string op_code(1, static_cast<char>(r.kind));
  if (r.kind == RecordKind::Connect)
    return {{"OP_CODE", op_code},
            {"QV_R1", me[server::kName].text()},
            {"QV_R2", me[server::kType].text()},
            {"QV_R3", me[server::kEigenvalue].text()},
            {"QV_R4", r.server},
            {"QV_R5", std::string(kNotAccepted)}};
  FieldValues fields{{"OP_CODE", op_code},
                     {"QV_R1", me[server::kName].text()},
                     {"QV_R2", r.server},
                     {"QV_R4", number_to_text(static_cast<double>(r.connection))}};
  // A disconnect has no text to carry, so QV_R3 and QV_R5 are not given for it.
  if (r.kind != RecordKind::Disconnect) {
    fields.emplace_back("QV_R3", r.text);
    fields.emplace_back("QV_R5", std::string(kNotAccepted));
  }
  return fields;
}

}  // namespace

ExchangeWriter::Appended ExchangeWriter::append(const std::vector<OutgoingRecord>& records) {
  Appended done;
  if (records.empty()) return done;
  TableLayer& tables = rt_.service<TableLayer>();
  open_exchange_table(rt_, kMessageTable);
  for (const OutgoingRecord& r : records) {
    if (!append_exchange_record(rt_, fields_of(rt_, r))) break;
    // Read right after the append, while the new record is still the current one.
    done.last = tables.record_number();
    ++done.count;
    if (r.kind == RecordKind::Connect)
      if (const ArrayRef& list = rt_.active_server_record()[server::kOpenConnections].array()) list->push(done.last);
  }
  close_exchange_table(rt_);
  return done;
}

std::vector<bool> ExchangeWriter::consumed(const std::vector<std::int64_t>& numbers) {
  std::vector<bool> marks(numbers.size(), false);
  if (numbers.empty()) return marks;
  TableLayer& tables = rt_.service<TableLayer>();
  open_exchange_table(rt_, kMessageTable);
  // A number that cannot be reached stays false without `is_deleted` being asked, which would
  // otherwise answer for some other record.
  for (std::size_t i = 0; i < numbers.size(); ++i) marks[i] = tables.go_to(numbers[i]) && tables.is_deleted();
  close_exchange_table(rt_);
  return marks;
}

std::vector<HeldConnection> ExchangeWriter::held_by(std::string_view gateway) {
  TableLayer& tables = rt_.service<TableLayer>();
  open_exchange_table(rt_, kMessageTable);
  const std::string me = lookup_key(gateway);
  std::vector<HeldConnection> held;
  const std::int64_t count = tables.record_count();
  for (std::int64_t n = 1; n <= count; ++n) {
    if (!tables.go_to(n) || tables.is_deleted()) continue;
    const std::vector<std::string> f = tables.read_fields(rt_, {"OP_CODE", "QV_R1", "QV_R4"});
    if (f[0].empty() || f[0].front() != static_cast<char>(RecordKind::Connect)) continue;
    // A request from the gateway to itself is left to the next line, so it is listed once, as an
    // accepted client, and not twice.
    if (lookup_key(f[2]) == me && lookup_key(f[1]) != me) held.push_back({n, std::string(trim(f[1])), false});
    if (lookup_key(f[1]) == me) held.push_back({n, std::string(trim(f[2])), true});
  }
  close_exchange_table(rt_);
  return held;
}

void ExchangeWriter::mark_consumed(std::int64_t number) {
  TableLayer& tables = rt_.service<TableLayer>();
  open_exchange_table(rt_, kMessageTable);
  // With no such record, nothing is marked and the caller is not told.
  if (tables.go_to(number)) mark_exchange_record_deleted(rt_);
  close_exchange_table(rt_);
}

bool ExchangeWriter::registered(std::string_view name) {
  TableLayer& tables = rt_.service<TableLayer>();
  open_exchange_table(rt_, kDirectoryTable);
  const std::string key = lookup_key(name);
  bool found = false;
  const std::int64_t count = tables.record_count();
  // Record numbers start at 1, and the search ends at the first match.
  for (std::int64_t n = 1; n <= count && !found; ++n)
    found = tables.go_to(n) && lookup_key(tables.read_fields(rt_, {"QV_F1"}).front()) == key;
  close_exchange_table(rt_);
  return found;
}

std::string ExchangeWriter::data_of(std::int64_t number) {
  TableLayer& tables = rt_.service<TableLayer>();
  open_exchange_table(rt_, kMessageTable);
  std::string text;
  // A missing record gives the same empty text as a blank field.
  if (tables.go_to(number)) text = tables.read_fields(rt_, {"QV_R3"}).front();
  close_exchange_table(rt_);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

}  // namespace qv::gateway
