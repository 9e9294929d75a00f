#include "qv/exchange_step.hpp"

#include <chrono>
#include <optional>

#include "qv/channel_delivery.hpp"
#include "qv/dispatch.hpp"
#include "qv/durable_servers.hpp"
#include "qv/exchange_table_fields.hpp"
#include "qv/exchange_tables.hpp"
#include "qv/function_registry.hpp"
#include "qv/long_data.hpp"
#include "qv/record_access.hpp"
#include "qv/records.hpp"
#include "qv/replaced_table.hpp"
#include "qv/runtime.hpp"
#include "qv/table_layer.hpp"
#include "qv/text.hpp"
#include "qv/vetos_channels.hpp"

namespace qv {

namespace {

using exchange_tables::kMessageFile;
constexpr char kConnectRequest = '1';
constexpr char kVetoMessage = '2';
constexpr char kDataMessage = '3';
constexpr char kDisconnect = '4';

// An idle server sleeps: after this many exchange steps in a row found nothing new, each empty
// step waits for the message table to change, at most kIdleWait. A message wakes the waiter at
// once; the bound only covers file systems that report no changes.
constexpr int kBusyEmptySteps = 2;
constexpr auto kIdleWait = std::chrono::milliseconds(1);

struct IdleSteps {
  int empty_in_a_row = 0;
};

// One message as read, fields blank-padded.
struct Message {
  std::int64_t number = 0;
  std::string op_code, r1, r2, r3, r4, r5;
};

bool is_connect_request(std::string_view op_code) { return !op_code.empty() && op_code.front() == kConnectRequest; }

bool begins_trimmed_upper(std::string_view stored, std::string_view name) {
  return text_matches(stored, name, kPrefixTrimmedRule);
}

class ExchangeStep {
 public:
  explicit ExchangeStep(Runtime& rt) : rt_(rt), tables_(rt.service<TableLayer>()), server_(rt.active_server()) {
    rt.active_server_record();  // a run-time error when there is no valid active server
  }

  void run() {
    const bool durable = is_durable(rt_, server_);
    // A moment with no table at the path (one being replaced) is waited out: the next step looks again.
    const MessageTableNow now = message_table_now(rt_, server_);
    if (now == MessageTableNow::Missing) return idle_step();
    if (now == MessageTableNow::Same && !field(me(), server::kFirstPoll).logical() &&
        !message_table_may_have_more(rt_, field(me(), server::kReadPosition).integer())) {
      if (durable && durable_work_pending(rt_, server_)) return settle_idle();
      idle_step();
      return;
    }
    rt_.service<IdleSteps>().empty_in_a_row = 0;
    if (!open_exchange_table_if_present(rt_, kMessageFile)) return idle_step();
    if (field(me(), server::kFirstPoll).logical()) {
      if (durable) {
        resume_durable_server(rt_, server_);
      } else {
        me().set(server::kReadPosition, tables_.record_count());
        me().set(server::kFirstPoll, false);
      }
    }
    if (!follow_message_table(rt_, server_)) return idle_step();
    reading_ = tables_.current_file_identity();
    // What the last pass handled is marked before the step reads on.
    if (durable) mark_handled(rt_, server_);
    std::int64_t position = me()[server::kReadPosition].integer();
    // A durable server passes over what is already marked without a step each: handled records
    // after a restart, and everything other readers took.
    if (durable) {
      while (position < tables_.record_count() && tables_.go_to(position + 1) && tables_.is_deleted()) ++position;
      me().set(server::kReadPosition, position);
    }
    if (tables_.record_count() <= position) {
      close_exchange_table(rt_);
      if (durable) save_position_when_due(rt_, server_, true);
      return;
    }
    me().set(server::kReadPosition, position + 1);
    tables_.go_to(position + 1);
    act_on(read_message(position + 1));
    if (durable) save_position_when_due(rt_, server_, false);
  }

 private:
  // The step's server; handlers may edit the table, so it is looked up, and checked, each time.
  Array& me() {
    Array* s = rt_.server_record(server_);
    if (!s) rt_.fail(bound_error("QV_SERVERS"));
    return *s;
  }

  void settle_idle() {
    if (!open_exchange_table_if_present(rt_, kMessageFile)) return;
    mark_handled(rt_, server_);
    close_exchange_table(rt_);
    save_position_when_due(rt_, server_, true);
  }

  void idle_step() {
    int& empty = rt_.service<IdleSteps>().empty_in_a_row;
    if (empty < kBusyEmptySteps) {
      ++empty;
      return;
    }
    wait_for_message_table(rt_, kIdleWait);
  }
  std::string my_name() { return me()[server::kName].text(); }

  Message read_message(std::int64_t number) {
    std::vector<std::string> f = tables_.read_fields(rt_, {"OP_CODE", "QV_R1", "QV_R2", "QV_R3", "QV_R4", "QV_R5"});
    return {number,          std::move(f[0]), std::move(f[1]), std::move(f[2]),
            std::move(f[3]), std::move(f[4]), std::move(f[5])};
  }

  bool holds_connection(const Message& m) {
    return begins_trimmed_upper(m.r2, my_name()) && connection_listed(rt_, connection_number(m));
  }

  static std::int64_t connection_number(const Message& m) { return text_to_number(m.r4).integer(); }

  void act_on(const Message& m) {
    const char kind = m.op_code.empty() ? ' ' : m.op_code.front();
    if (kind == kConnectRequest && begins_trimmed_upper(m.r4, my_name())) return connect_request(m);
    if (kind == kVetoMessage && holds_connection(m)) return veto(m);
    if (kind == kDataMessage && holds_connection(m)) return data(m);
    if (kind == kDisconnect && holds_connection(m)) return disconnect(m);
    close_exchange_table(rt_);
  }

  void connect_request(const Message& m) {
    // A durable server took its accepted connections back when it resumed.
    if (is_durable(rt_, server_) && connection_listed(rt_, m.number)) return close_exchange_table(rt_);
    rt_.set_sysmem(slot::kSenderName, m.r1);
    rt_.set_sysmem(slot::kSenderType, m.r2);
    rt_.set_sysmem(slot::kSenderEigenvalue, m.r3);
    me().set(server::kHandledRecord, m.number);
    for (const std::string& address : receive_veto_addresses(rt_, server_)) {
      me().set(server::kArrivalKind, arrival::kConnect);
      close_exchange_table(rt_);
      call_resistance(rt_, address);
    }
    close_exchange_table(rt_);
  }

  // The caller's next sends go back to the sender.
  void take_connection(const Message& m) {
    me().set(server::kCurrentConnection, connection_number(m));
    rt_.set_sysmem(slot::kPartners, record({m.r1}));
  }

  void call_receive_vetos(const Message& m, std::int64_t kind) {
    for (const std::string& address : receive_veto_addresses(rt_, server_)) {
      me().set(server::kArrivalKind, kind);
      call_with_table_closed(m, address);
    }
  }

  void veto(const Message& m) {
    take_connection(m);
    // The received veto's name, as in-process delivery records it, so QV_RVNAME answers it here too.
    me().set(server::kLastVeto, std::string(trim(m.r3)));
    call_receive_vetos(m, arrival::kVeto);
    if (const std::string address = last_veto_address(rt_, server_, trim(m.r3)); !address.empty())
      call_with_table_closed(m, address);
    mark_exchange_record_deleted(rt_);
    close_exchange_table(rt_);
  }

  void data(const Message& m) {
    take_connection(m);
    const BlockPart part = block_part(m.r5);
    std::vector<std::int64_t> done_with{m.number};
    std::optional<std::string> whole = std::string(trim(m.r3));
    if (part != BlockPart::Whole) {
      JoinedBlock joined = join_block(rt_, server_, connection_number(m), m.number, part, m.r3);
      whole = std::move(joined.whole);
      done_with = std::move(joined.done_with);
    }
    if (whole) {
      call_receive_vetos(m, arrival::kData);
      store_in_input_channel(rt_, server_, *whole);
    }
    if (is_durable(rt_, server_)) {
      // Marked at the next step, once the pass that follows has handled the block.
      for (const std::int64_t r : done_with) hold_until_handled(rt_, server_, r);
    } else {
      tables_.go_to(m.number);
      mark_exchange_record_deleted(rt_);
    }
    close_exchange_table(rt_);
  }

  void disconnect(const Message& m) {
    drop_connection(rt_, connection_number(m));
    mark_exchange_record_deleted(rt_);
    close_exchange_table(rt_);
  }

  // Handlers run with the table closed; afterwards the step is back on its record.
  void call_with_table_closed(const Message& m, const std::string& address) {
    close_exchange_table(rt_);
    call_resistance(rt_, address);
    if (!open_exchange_table_if_present(rt_, kMessageFile)) return;
    // The table replaced meanwhile: back to the file this step reads, kept by the table layer;
    // failing that, the record of that number in the new one is another message, left alone.
    if (tables_.current_file_identity() != reading_ &&
        !(tables_.open_replaced(tables_.current_path()) && tables_.current_file_identity() == reading_))
      return close_exchange_table(rt_);
    tables_.go_to(m.number);
  }

  Runtime& rt_;
  TableLayer& tables_;
  std::int64_t server_;
  TableFileIdentity reading_;  // the file this step reads
};

}  // namespace

bool connection_listed(Runtime& rt, std::int64_t number) {
  const ArrayRef& list = rt.active_server_record()[server::kOpenConnections].array();
  if (!list) return false;
  for (const Value& n : list->items())
    if (n.is_number() && n.number() == static_cast<double>(number)) return true;
  return false;
}

void drop_connection(Runtime& rt, std::int64_t number) {
  TableLayer& tables = rt.service<TableLayer>();
  const std::int64_t remembered = tables.record_number();
  const ArrayRef& list = rt.active_server_record()[server::kOpenConnections].array();
  if (list)
    for (std::size_t i = list->size(); i >= 1; --i)
      if (list->at(i).is_number() && list->at(i).number() == static_cast<double>(number)) list->erase(i);
  // Only a connect request: in a table made anew since the connection began, the record of that
  // number is some other message.
  if (tables.go_to(number) && is_connect_request(tables.read_field(rt, "OP_CODE"))) mark_exchange_record_deleted(rt);
  tables.go_to(remembered);
}

void exchange_step(Runtime& rt) { ExchangeStep(rt).run(); }

namespace {

Value qv_vsl2ica(Runtime& rt, Args args) { return connection_listed(rt, arg(args, 1).integer()); }

Value qv_vsl2dfca(Runtime& rt, Args args) {
  drop_connection(rt, arg(args, 1).integer());
  return {};
}

}  // namespace

void register_exchange_step_operations(FunctionRegistry& registry) {
  registry.set("QV_VSL2ICA", qv_vsl2ica);
  registry.set("QV_VSL2DFCA", qv_vsl2dfca);
}

void install_exchange_step(Runtime& rt) {
  rt.seams().storage.exchange_step = exchange_step;
  rt.seams().storage.fire_loop_ended = settle_durable_servers;
}

}  // namespace qv
