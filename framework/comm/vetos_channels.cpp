#include "qv/vetos_channels.hpp"

#include "qv/comm_records.hpp"
#include "qv/newest_record.hpp"
#include "qv/runtime.hpp"
#include "qv/text.hpp"
#include "qv/trace_screen.hpp"

namespace qv {

namespace {

constexpr RecordKind kChannelKind{Global::Channels, channel::kServer, channel::kId, server::kChannelCount};
constexpr int kLevelAtom = 1;
constexpr int kLevelShell = 2;
constexpr int kLevelSubshell = 3;

bool in_veto_section(Runtime& rt) { return rt.flag(Global::Flag3) == mode::kVetoSection; }

// Appends {server, new count, name, nil, nil, nil, nil} and returns the new id.
std::int64_t declare(Runtime& rt, Global table, std::size_t count_field, const Value& name) {
  Array& owner = rt.active_server_record();
  const std::int64_t id = owner[count_field].integer() + 1;
  owner.set(count_field, id);
  rt.table(table).push(record({rt.active_server(), id, name, Value(), Value(), Value(), Value()}));
  return id;
}

Value qv_newveto(Runtime& rt, Args args) {
  if (!in_veto_section(rt)) return {};
  const std::int64_t id = declare(rt, Global::Vetos, server::kVetoCount, arg(args, 1));
  show_trace_screen(rt, " Creating New VETO...", {{" VETO NAME       : ", arg(args, 1)}, {" VETO ID         : ", id}});
  return {};
}

Value qv_newchannel(Runtime& rt, Args args) {
  if (!in_veto_section(rt)) return {};
  const std::int64_t id = declare(rt, Global::Channels, server::kChannelCount, arg(args, 1));
  show_trace_screen(rt, " Creating New CHANNEL...",
                    {{" CHANNEL NAME       : ", arg(args, 1)}, {" CHANNEL ID         : ", id}});
  return {};
}

template <const RecordKind& kind, std::size_t field>
Value set_type(Runtime& rt, Args args) {
  if (in_veto_section(rt)) newest_of_active_server(rt, kind).set(field, arg(args, 1));
  return {};
}

template <std::size_t field>
Value set_server_field(Runtime& rt, Args args) {
  rt.active_server_record().set(field, arg(args, 1));
  return {};
}

Value qv_rvname(Runtime& rt, Args) { return rt.active_server_record()[server::kLastVeto]; }

Value qv_opch(Runtime& rt, Args args) {
  const std::string wanted = upper(arg(args, 1).text());
  const std::int64_t as = rt.active_server();
  for (const Value& row : rt.table(Global::Channels).items()) {
    const ArrayRef& c = row.array();
    if (!c || c->size() < channel::kFieldCount || c->at(channel::kServer).integer() != as) continue;
    if (!upper(c->at(channel::kName).text()).starts_with(wanted)) continue;
    const std::pair<int, std::size_t> levels[] = {
        {kLevelAtom, channel::kAtom}, {kLevelShell, channel::kShell}, {kLevelSubshell, channel::kSubshell}};
    for (const auto& [level, field] : levels) {
      const std::array<Value, 2> select{level, c->at(field)};
      rt.call("QV_SELECT", select);
    }
    rt.call("QV_LOADSUBSHELL", {});
    return true;
  }
  return false;
}

Value qv_closech(Runtime& rt, Args) {
  rt.call("QV_UPLOADSUBSHELL", {});
  return {};
}

Value qv_clearch(Runtime& rt, Args) {
  rt.call("QV_DAAE", {});
  return {};
}

}  // namespace

std::string veto_address(const Array& v) {
  if (v.size() < veto::kResistance) return "";
  for (std::size_t f : {veto::kCircuit, veto::kBranch, veto::kResistance})
    if (!v[f].is_text()) return "";
  return "Circuits\\" + v[veto::kCircuit].text() + "\\" + v[veto::kBranch].text() + "\\" +
         v[veto::kResistance].text();
}

void register_veto_channel_operations(FunctionRegistry& registry) {
  const std::pair<const char*, Value (*)(Runtime&, Args)> operations[] = {
      {"QV_NEWVETO", qv_newveto},
      {"QV_VTYPE", set_type<kVetoKind, veto::kType>},
      {"QV_NEWCHANNEL", qv_newchannel},
      {"QV_CHTYPE", set_type<kChannelKind, channel::kType>},
      {"QV_SICH", set_server_field<server::kInputChannel>},
      {"QV_RECVETO", set_server_field<server::kReceiveVeto>},
      {"QV_SENVETO", set_server_field<server::kSendVeto>},
      {"QV_RVNAME", qv_rvname},
      {"QV_OPCH", qv_opch},
      {"QV_CLOSECH", qv_closech},
      {"QV_CLEARCH", qv_clearch},
  };
  for (const auto& [name, function] : operations) registry.set(name, function);
}

}  // namespace qv
