/*
 * Keeps vetoes and channels as rows of two shared tables, each row tagged with its server and
 * numbered from a count in that server's record. Declaring appends a row and the type operations
 * write to the newest one, so a type must follow its declaration, and both work only in the veto
 * section. Opening a channel later finds its row by name, selects the atom, shell and subshell
 * stored there and loads the subshell; closing uploads it. Other code gets the addresses behind
 * vetoes through the lookup functions, which take the server as an argument.
 */
#include "qv/vetos_channels.hpp"

#include <array>

#include "qv/newest_record.hpp"
#include "qv/record_views.hpp"
#include "qv/runtime.hpp"
#include "qv/store_declarations.hpp"
#include "qv/store_electrons.hpp"
#include "qv/store_transfers.hpp"
#include "qv/text.hpp"
#include "qv/trace_screen.hpp"
#include "qv/record_access.hpp"

namespace qv {

namespace {

constexpr int kLevelAtom = 1;
constexpr int kLevelShell = 2;
constexpr int kLevelSubshell = 3;

// When this is false, the declaring and typing operations return NIL and change nothing, with no
// error to show that a declaration was skipped.
bool in_veto_section(Runtime& rt) { return rt.flag(Global::Flag3) == mode::kVetoSection; }

// Appends {server, new count, name, nil, nil, nil, nil} and returns the new id.
std::int64_t declare(Runtime& rt, Global table, std::size_t count_field, const Value& name) {
  Array& owner = rt.active_server_record();
  // Ids count per server: a server that has two vetoes gives the next one id 3. Two servers can
  // thus hold the same id, and a row is identified only by server and id together.
  const std::int64_t id = owner[count_field].integer() + 1;
  owner.set(count_field, id);
  rt.table(table).push(record({rt.active_server(), id, name, Value(), Value(), Value(), Value()}));
  return id;
}

// The record kind and field are template arguments, so one body serves both vetoes and channels.
// The newest row of the active server is the target; no name is checked.
template <const RecordKind& kind, std::size_t field>
Value set_type(Runtime& rt, Args args) {
  if (in_veto_section(rt)) newest_of_active_server(rt, kind).set(field, arg(args, 1));
  return {};
}

// Unlike set_type, this does not look at the section, so the active server's input channel and
// veto names can be changed at run time. A new value replaces the old one.
template <std::size_t field>
Value set_server_field(Runtime& rt, Args args) {
  rt.active_server_record().set(field, arg(args, 1));
  return {};
}

Value qv_rvname(Runtime& rt, Args) { return rt.active_server_record()[server::kLastVeto]; }

// Opens the first channel in table order that belongs to the active server and matches under the
// prefix rule, then returns true. With no match it returns false and selects nothing.
Value qv_opch(Runtime& rt, Args args) {
  const std::int64_t as = rt.active_server();
  for (const Value& row : rt.table(Global::Channels).items()) {
    Array* c = row_with(row, channel::kFieldCount);
    if (!c) continue;
    const ChannelRow channel(*c);
    if (!channel.of_server(as) || !text_matches(channel.name().text(), arg(args, 1).text(), kPrefixRule)) continue;
    // Copies: selecting may run code that edits the table.
    const std::pair<int, Value> levels[] = {
        {kLevelAtom, channel.atom()}, {kLevelShell, channel.shell()}, {kLevelSubshell, channel.subshell()}};
    // Selection goes from atom to shell to subshell, and the load below must wait until all three
    // are done.
    for (const auto& [level, name] : levels) {
      const std::array<Value, 2> select{level, name};
      qv_select(rt, select);
    }
    qv_loadsubshell(rt, {});
    return true;
  }
  return false;
}

// Takes no notice of a channel name in the arguments: the upload is called without any, so it
// relies on the selection in force.
Value qv_closech(Runtime& rt, Args) {
  qv_uploadsubshell(rt, {});
  return {};
}

Value qv_clearch(Runtime& rt, Args) {
  qv_daae(rt, {});
  return {};
}

}  // namespace

Value qv_newchannel(Runtime& rt, Args args) {
  if (!in_veto_section(rt)) return {};
  const std::int64_t id = declare(rt, Global::Channels, server::kChannelCount, arg(args, 1));
  show_trace_screen(rt, " Creating New CHANNEL...",
                    {{" CHANNEL NAME       : ", arg(args, 1)}, {" CHANNEL ID         : ", id}});
  return {};
}

Value qv_newveto(Runtime& rt, Args args) {
  if (!in_veto_section(rt)) return {};
  const std::int64_t id = declare(rt, Global::Vetos, server::kVetoCount, arg(args, 1));
  show_trace_screen(rt, " Creating New VETO...", {{" VETO NAME       : ", arg(args, 1)}, {" VETO ID         : ", id}});
  return {};
}

Value qv_vtype(Runtime& rt, Args args) { return set_type<kVetoKind, veto::kType>(rt, args); }
Value qv_chtype(Runtime& rt, Args args) { return set_type<kChannelKind, channel::kType>(rt, args); }

std::string veto_address(const Array& veto_record) { return VetoRow(veto_record).address(); }

// The loop has no early exit, so the last matching row wins: if rows 2 and 5 both match, the
// address of row 5 is returned. The result is empty when nothing matches. qv_opch does the
// opposite and takes the first match.
std::string last_veto_address(Runtime& rt, std::int64_t server, std::string_view name) {
  std::string address;
  for (const Value& row : rt.table(Global::Vetos).items()) {
    // Rows too short to name a resistance take no part in the lookup.
    Array* v = row_with(row, veto::kResistance);
    if (!v) continue;
    const VetoRow veto(*v);
    if (veto.of_server(server) && text_matches(veto.name().text(), name, kPrefixRule)) address = veto.address();
  }
  return address;
}

// Collects, in table order, the address of each veto of this server whose name equals its receive
// veto under the exact trimmed rule. An unknown server gives an empty list, and vetoes without an
// address are left out.
std::vector<std::string> receive_veto_addresses(Runtime& rt, std::int64_t server) {
  const Array* owner = rt.server_record(server);
  if (!owner) return {};
  const Value wanted = field(*owner, server::kReceiveVeto);
  std::vector<std::string> addresses;
  for (const Value& row : rt.table(Global::Vetos).items()) {
    Array* v = row_with(row, veto::kResistance);
    if (!v) continue;
    const VetoRow veto(*v);
    if (!veto.of_server(server) || !text_matches(veto.name().text(), wanted.text(), kExactTrimmedRule)) continue;
    if (std::string address = veto.address(); !address.empty()) addresses.push_back(std::move(address));
  }
  return addresses;
}

void register_veto_channel_operations(FunctionRegistry& registry) {
  const std::pair<const char*, Value (*)(Runtime&, Args)> operations[] = {
      {"QV_NEWVETO", qv_newveto},
      {"QV_VTYPE", qv_vtype},
      {"QV_NEWCHANNEL", qv_newchannel},
      {"QV_CHTYPE", qv_chtype},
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
