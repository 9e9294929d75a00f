// Durable servers: where they resume, which records they hold back until handled, and when they
// save their position.
#include "qv/durable_servers.hpp"

#include <algorithm>
#include <chrono>
#include <map>
#include <vector>

#include "qv/delivery_positions.hpp"
#include "qv/exchange_step.hpp"
#include "qv/exchange_table_fields.hpp"
#include "qv/exchange_tables.hpp"
#include "qv/function_registry.hpp"
#include "qv/long_data.hpp"
#include "qv/record_access.hpp"
#include "qv/records.hpp"
#include "qv/runtime.hpp"
#include "qv/table_layer.hpp"
#include "qv/text.hpp"

namespace qv {

namespace {

using exchange_tables::kMessageFile;

// The position is saved after this many records, and once the server has found nothing new for
// a while: a sync per batch, never one per message, even when the server keeps pace with a
// sender. A kill costs at most the records since the last save, which are marked and so passed
// over again at no more than a read each.
constexpr std::int64_t kRecordsPerSave = 64;
constexpr auto kIdleSaveDelay = std::chrono::milliseconds(250);
constexpr std::string_view kAcceptedReply = "TRUE";
constexpr char kConnectRequest = '1';
constexpr std::int64_t kNeverSaved = -1;  // no position on disk matches: the next save writes one

struct DurableServer {
  std::vector<std::int64_t> held;  // delivered, not yet marked: one record, or one long message
  std::int64_t saved = 0;          // the position on disk
  std::chrono::steady_clock::time_point saved_at = std::chrono::steady_clock::now();
};

// An idle server saves once its last save is kIdleSaveDelay old.
bool idle_save_due(const DurableServer& d) { return std::chrono::steady_clock::now() - d.saved_at >= kIdleSaveDelay; }

struct DurableServers {
  std::map<std::int64_t, DurableServer> by_server;
};

DurableServer* state_of(Runtime& rt, std::int64_t server) {
  auto& all = rt.service<DurableServers>().by_server;
  const auto found = all.find(server);
  return found == all.end() ? nullptr : &found->second;
}

Array& server_row(Runtime& rt, std::int64_t server) {
  Array* s = rt.server_record(server);
  if (!s) rt.fail(bound_error("QV_SERVERS"));
  return *s;
}

// Every record up to it has been dealt with: the read position, or just before the oldest record
// still held back.
std::int64_t safe_position(Runtime& rt, std::int64_t server, const DurableServer& d) {
  std::int64_t position = field(server_row(rt, server), server::kReadPosition).integer();
  if (!d.held.empty()) position = std::min(position, *std::min_element(d.held.begin(), d.held.end()) - 1);
  if (const auto joining = oldest_record_being_joined(rt, server)) position = std::min(position, *joining - 1);
  return position;
}

void adopt(Array& s, std::int64_t number) {
  const ArrayRef& list = field(s, server::kOpenConnections).array();
  if (!list) return;
  for (const Value& n : list->items())
    if (n.is_number() && n.integer() == number) return;
  list->push(number);
}

// Saves the position when `now`, or when a batch is full. Everything before it is marked in the
// file already; a mark is not forced to disk (as for every reader), so a power cut may leave a
// handled record unmarked behind a saved position, never an unhandled one.
void save_position(Runtime& rt, std::int64_t server, DurableServer& d, bool now) {
  const std::int64_t position = safe_position(rt, server, d);
  if (position == d.saved || (!now && position - d.saved < kRecordsPerSave)) return;
  const std::string name = field(server_row(rt, server), server::kName).text();
  if (save_delivery_position(rt, {name, std::string(kMessageFile), position})) d.saved = position;
  d.saved_at = std::chrono::steady_clock::now();
}

Value qv_svdurable(Runtime& rt, Args args) {
  Array& s = rt.active_server_record();
  const std::int64_t me = rt.active_server();
  const Value& wanted = arg(args, 1);
  // Only before the first poll: a server that has started reading keeps the kind it started as.
  if (wanted.is_logical() && field(s, server::kFirstPoll).logical()) {
    auto& all = rt.service<DurableServers>().by_server;
    if (wanted.logical()) {
      all.try_emplace(me);
    } else {
      all.erase(me);
    }
  }
  return is_durable(rt, me);
}

}  // namespace

bool is_durable(Runtime& rt, std::int64_t server) { return state_of(rt, server) != nullptr; }

void resume_durable_server(Runtime& rt, std::int64_t server) {
  DurableServer* d = state_of(rt, server);
  if (!d) return;
  TableLayer& tables = rt.service<TableLayer>();
  Array& s = server_row(rt, server);
  const std::string name = field(s, server::kName).text();
  const std::int64_t count = tables.record_count();
  const std::int64_t saved = std::min(load_delivery_position(rt, name, kMessageFile).value_or(0), count);
  open_exchange_table(rt, kMessageFile);  // loading the position used a work area of its own
  for (std::int64_t n = 1; n <= count; ++n) {
    tables.go_to(n);
    if (tables.is_deleted()) continue;
    const std::vector<std::string> f = tables.read_fields(rt, {"OP_CODE", "QV_R4", "QV_R5"});
    if (f[0].empty() || f[0].front() != kConnectRequest) continue;
    if (!text_matches(f[1], name, kPrefixTrimmedRule)) continue;
    if (lookup_key(f[2]) == kAcceptedReply) adopt(server_row(rt, server), n);
  }
  Array& again = server_row(rt, server);
  again.set(server::kReadPosition, saved);
  again.set(server::kFirstPoll, false);
  d->saved = saved;
}

void hold_until_handled(Runtime& rt, std::int64_t server, std::int64_t record) {
  if (DurableServer* d = state_of(rt, server)) d->held.push_back(record);
}

void mark_handled(Runtime& rt, std::int64_t server) {
  DurableServer* d = state_of(rt, server);
  if (!d || d->held.empty()) return;
  TableLayer& tables = rt.service<TableLayer>();
  std::vector<std::int64_t> refused;
  for (const std::int64_t r : d->held) {
    // The mark waits for its lock: a record still unmarked must keep the position behind it.
    if (tables.go_to(r) && tables.record_lock_patiently(lock_wait_limit(rt))) {
      tables.mark_deleted();
    } else {
      rt.console().write_line(kLockFailedLine);
      refused.push_back(r);
    }
    tables.unlock();
  }
  d->held = std::move(refused);
}
void save_position_when_due(Runtime& rt, std::int64_t server, bool idle) {
  DurableServer* d = state_of(rt, server);
  if (d) save_position(rt, server, *d, idle && idle_save_due(*d));
}


bool durable_work_pending(Runtime& rt, std::int64_t server) {
  const DurableServer* d = state_of(rt, server);
  return d && (!d->held.empty() || (safe_position(rt, server, *d) != d->saved && idle_save_due(*d)));
}

void restart_on_new_table(Runtime& rt, std::int64_t server) {
  DurableServer* d = state_of(rt, server);
  if (!d) return;
  d->held.clear();
  d->saved = kNeverSaved;
}

void settle_durable_servers(Runtime& rt) {
  if (!shared_storage(rt)) return;
  for (auto& [server, d] : rt.service<DurableServers>().by_server) {
    if (!rt.server_record(server) || field(server_row(rt, server), server::kFirstPoll).logical()) continue;
    if (!d.held.empty()) {
      open_exchange_table(rt, kMessageFile);
      mark_handled(rt, server);
      close_exchange_table(rt);
    }
    save_position(rt, server, d, true);
  }
}

void register_durable_server_operations(FunctionRegistry& registry) { registry.set("QV_SVDURABLE", qv_svdurable); }

}  // namespace qv
