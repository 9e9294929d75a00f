// QV_CSDL: the opt-in send of a text longer than one data block.
#include <algorithm>

#include "qv/connection_routing.hpp"
#include "qv/connections.hpp"
#include "qv/exchange_table_fields.hpp"
#include "qv/exchange_tables.hpp"
#include "qv/function_registry.hpp"
#include "qv/long_data.hpp"
#include "qv/runtime.hpp"
#include "qv/table_layer.hpp"
#include "qv/text.hpp"

namespace qv {

namespace {

// The width of the data field of the folder's message table, as it was made.
std::size_t data_block_width(Runtime& rt) {
  open_exchange_table(rt, exchange_tables::kMessageFile);
  const std::size_t width = rt.service<TableLayer>().field_width("QV_R3");
  close_exchange_table(rt);
  return width;
}

// Like QV_CSD, whose one-block send it is when the text fits; past the ceiling nothing is sent.
Value qv_csdl(Runtime& rt, Args args) {
  const Value& given = arg(args, 1);
  const std::string text = given.is_number() ? number_plain(given) : given.text();
  if (!shared_storage(rt)) return call_operation(qv_csd, rt, {Value(text)});
  if (!qv_conacc(rt, {}).logical()) return false;
  if (text.size() > kLongDataCeiling) {
    rt.console().write_line("Long data of " + std::to_string(text.size()) + " bytes is over the " +
                            std::to_string(kLongDataCeiling) + "-byte ceiling: nothing sent");
    return false;
  }
  const std::vector<LongDataBlock> blocks = split_long_data(text, data_block_width(rt));
  bool all_sent = true;
  // A block that could not be appended leaves its message short: the receiver never delivers it.
  for (const LongDataBlock& b : blocks) all_sent = route_shared(rt, ConnectionRequest::Data, b.text, b.part) && all_sent;
  return all_sent ? Value() : Value(false);
}

}  // namespace

void register_long_data_operations(FunctionRegistry& registry) { registry.set("QV_CSDL", qv_csdl); }

}  // namespace qv
