// QV_CWACC: a client waits, for as long as it chooses, for its partner to accept the connect
// request it sent; the reply the partner writes into the request tells it. Nothing the other
// connection operations return changes.
#include <algorithm>
#include <chrono>
#include <thread>

#include "qv/connections.hpp"
#include "qv/exchange_table_fields.hpp"
#include "qv/exchange_tables.hpp"
#include "qv/function_registry.hpp"
#include "qv/record_access.hpp"
#include "qv/records.hpp"
#include "qv/runtime.hpp"
#include "qv/table_layer.hpp"
#include "qv/text.hpp"

namespace qv {

namespace {

constexpr std::string_view kAcceptedReply = "TRUE";
// The reply is looked at this often; a partner answers within one pass of its fire loop.
constexpr auto kReplyPoll = std::chrono::milliseconds(2);
// A wait longer than an hour is taken as an hour.
constexpr double kLongestWaitSeconds = 3600;

bool request_accepted(Runtime& rt, std::int64_t request) {
  open_exchange_table(rt, exchange_tables::kMessageFile);
  TableLayer& tables = rt.service<TableLayer>();
  const bool accepted = tables.go_to(request) && lookup_key(tables.read_field(rt, "QV_R5")) == kAcceptedReply;
  close_exchange_table(rt);
  return accepted;
}

// True once the partner has accepted the current connection's request; false when the time ran
// out first, which is also what a refusal looks like (a refused request keeps its "FALSE").
// In one process the acceptance flag answers at once.
Value qv_cwacc(Runtime& rt, Args args) {
  if (!shared_storage(rt)) return qv_conacc(rt, {});
  const std::int64_t request = field(rt.active_server_record(), server::kCurrentConnection).integer();
  if (request <= 0) return false;
  const double seconds = std::clamp(arg(args, 1).number(), 0.0, kLongestWaitSeconds);
  const auto give_up = std::chrono::steady_clock::now() +
                       std::chrono::milliseconds(static_cast<std::int64_t>(seconds * 1000));
  for (;;) {
    if (request_accepted(rt, request)) return true;
    if (std::chrono::steady_clock::now() >= give_up) return false;
    std::this_thread::sleep_for(kReplyPoll);
  }
}

}  // namespace

void register_acceptance_wait_operations(FunctionRegistry& registry) { registry.set("QV_CWACC", qv_cwacc); }

}  // namespace qv
