// QV_NEWATOM, QV_NEWSHELL, QV_NEWSUBSHELL and QV_NEWVAR: what a declaration creates depends on
// the declaration mode (QV_FLAG, QV_FLAG2, QV_FLAG3), tested exactly as each step states.
#include "qv/store_declarations.hpp"

#include <array>

#include "qv/newest_record.hpp"
#include "qv/records.hpp"
#include "qv/runtime.hpp"
#include "qv/store_electrons.hpp"
#include "qv/store_reactions.hpp"
#include "qv/store_records.hpp"
#include "qv/trace_screen.hpp"

namespace qv {

namespace {

constexpr std::size_t kValueArgument = 3;
constexpr std::size_t kArgumentsWithoutValue = 2;

// Raises a counter in the server's own record and returns the new number as an id. The counter
// therefore also names the newest entry: going from 4 to 5 creates id 5, and later declarations
// read 5 as their parent.
std::int64_t bump(Array& server_record, std::size_t counter) {
  const std::int64_t n = server_record[counter].integer() + 1;
  server_record.set(counter, n);
  return n;
}

// The active server's most recently created channel: its row whose id equals the channel count.
Array& newest_channel(Runtime& rt) {
  const std::int64_t as = rt.active_server();
  const Value& count = rt.active_server_record()[server::kChannelCount];
  for (const Value& row : rt.table(Global::Channels).items()) {
    const ArrayRef& r = row.array();
    // The match needs both server and id, as the table holds rows of more than one server. The row
    // is returned by reference, so what the caller sets lands in the table itself.
    if (r && same_server(field(*r, channel::kServer), as) && same_id(field(*r, channel::kId), count))
      return *r;
  }
  // Reached when no row of the active server carries the count as its id; there is then no row to
  // refer to, so the call fails.
  rt.fail(bound_error("QV_CHANNELS"));
}

// Step 2 of the atom, shell and subshell declarations: the channel or connection section names
// the place of the newest channel or connection.
void name_channel_or_connection(Runtime& rt, const Value& name, std::size_t channel_field, int connection_field) {
  const int section = rt.flag(Global::Flag3);
  if (section == mode::kVetoSection) {
    Array& channel = newest_channel(rt);
    // A row too short to hold the field is lengthened before the field is set.
    if (channel.size() < channel_field) channel.resize(channel_field);
    channel.set(channel_field, name);
  } else if (section == mode::kConnectionSection) {
    set_connection_setting(rt, name, connection_field);
  }
}

// An ordering test, not an equality: each mode below kDataClosed counts as open, so callers still
// test for the exact section they need.
bool data_open(Runtime& rt) { return rt.flag(Global::Flag) < mode::kDataClosed; }
bool in_reaction(Runtime& rt) { return rt.flag(Global::Flag2) == mode::kReactionSection; }

void add_reaction_item(Runtime& rt, const Value& name, int kind) {
  const std::array<Value, 2> call{name, kind};
  qv_newritem(rt, call);
}

// The kind comes straight from the declaration's argument, so it is checked to be a number before
// the switch. The title affects only the trace: the electron is stored whatever its kind.
std::string_view electron_title(const Value& kind) {
  if (!kind.is_number()) return "";
  switch (kind.integer()) {
    case electron_kind::kVariable: return " Creating New ELECTRON(VARIABLE)...";
    case electron_kind::kDatablock: return " Creating New ELECTRON(DATABLOCK)...";
    case electron_kind::kReference: return " Creating New ELECTRON(REFRENCE)...";
    default: return "";  // other kinds have no title line
  }
}

}  // namespace

// The three data branches exclude each other, so one call creates an atom, adds a vessel atom or
// adds a reaction item, or does none of these. The channel or connection step at the end depends
// on QV_FLAG3 alone and runs even when data is closed.
Value qv_newatom(Runtime& rt, Args args) {
  const Value& name = arg(args, 1);
  if (data_open(rt)) {
    const int data = rt.flag(Global::Flag);
    const int vessels = rt.flag(Global::Flag2);
    if (vessels == mode::kVesselsNormal && data == mode::kDataSection) {
      Array& owner = rt.active_server_record();
      const std::int64_t id = bump(owner, server::kAtomCount);
      rt.table(Global::Atoms).push(record({rt.active_server(), id, name}));
      show_trace_screen(rt, " Creating New ATOM...",
                        {{" ATOM NAME                : ", name}, {" ATOM ID                  : ", id}});
    } else if (vessels == mode::kVesselsNormal && data == mode::kVesselContents) {
      // The vessel count serves as the id of the vessel being filled. The atom counter stays as it
      // is, because this row holds only a name and gets no atom id.
      const Value vessel_id = rt.active_server_record()[server::kVesselCount];
      rt.table(Global::VesselAtoms).push(record({rt.active_server(), vessel_id, name}));
      show_trace_screen(rt, " Adding New ATOM TO VESSEL...",
                        {{" ATOM NAME                  : ", name}, {" VESSEL ID                  : ", vessel_id}});
    } else if (vessels == mode::kReactionSection) {
      add_reaction_item(rt, name, item_kind::kAtom);
    }
  }
  name_channel_or_connection(rt, name, channel::kAtom, connection_target::kAtom);
  return {};
}

// Unlike qv_newatom, the two data steps are independent tests. With QV_FLAG in the data section
// and QV_FLAG2 in the reaction section, one call both creates a shell and adds a reaction item,
// where qv_newatom would add only the item.
Value qv_newshell(Runtime& rt, Args args) {
  const Value& name = arg(args, 1);
  if (data_open(rt)) {
    if (rt.flag(Global::Flag) == mode::kDataSection) {
      Array& owner = rt.active_server_record();
      // Declaring an atom does not restart this counter, so shell ids run on across atoms: if atom
      // 1 has shells 1 and 2, the first shell under atom 2 gets id 3.
      const std::int64_t id = bump(owner, server::kShellCount);
      const Value atom_id = owner[server::kAtomCount];
      rt.table(Global::Shells).push(record({rt.active_server(), atom_id, id, name}));
      show_trace_screen(rt, " Creating New SHELL...",
                        {{" ATOM ID                : ", atom_id},
                         {" SHELL ID               : ", id},
                         {" SHELL NAME             : ", name}});
    }
    if (in_reaction(rt)) add_reaction_item(rt, name, item_kind::kShell);
  }
  name_channel_or_connection(rt, name, channel::kShell, connection_target::kShell);
  return {};
}

Value qv_newsubshell(Runtime& rt, Args args) {
  const Value& name = arg(args, 1);
  if (data_open(rt)) {
    if (rt.flag(Global::Flag) == mode::kDataSection) {
      Array& owner = rt.active_server_record();
      const std::int64_t id = bump(owner, server::kSubshellCount);
      // The parents are the newest atom and shell by count, so the order of declarations decides
      // where a subshell belongs; the selection plays no part.
      const Value atom_id = owner[server::kAtomCount];
      const Value shell_id = owner[server::kShellCount];
      rt.table(Global::Subshells).push(record({rt.active_server(), atom_id, shell_id, id, name}));
      show_trace_screen(rt, " Creating New SUBSHELL...",
                        {{" ATOM ID                : ", atom_id},
                         {" SHELL ID               : ", shell_id},
                         {" SUBSHELL ID            : ", id},
                         {" SUBSHELL NAME          : ", name}});
    }
    if (in_reaction(rt)) add_reaction_item(rt, name, item_kind::kSubshell);
  }
  name_channel_or_connection(rt, name, channel::kSubshell, connection_target::kSubshell);
  return {};
}

// Only QV_FLAG matters here: outside the data section the call does nothing, and neither QV_FLAG2
// nor QV_FLAG3 is looked at.
Value qv_newvar(Runtime& rt, Args args) {
  if (rt.flag(Global::Flag) != mode::kDataSection) return {};
  const Value& name = arg(args, 1);
  const Value& kind = arg(args, 2);
  // Only a call with exactly two arguments means "no value"; an explicit nil is kept.
  const Value value = args.size() == kArgumentsWithoutValue ? Value(kNullValue) : arg(args, kValueArgument);
  Array& owner = rt.active_server_record();
  const SubshellIds ids{owner[server::kAtomCount], owner[server::kShellCount], owner[server::kSubshellCount]};
  // append_electron advances the electron counter itself, so there is no bump() here; adding one
  // would skip an id.
  const std::size_t pos = append_electron(rt, rt.active_server(), ids, kind, name, value);
  // The id is read back from the row because a position is not an id. After five electrons and one
  // deletion through the domain, the next gets id 6 but lies at position 5.
  const Value id = rt.table(Global::Vars)[pos].array()->at(electron::kId);
  show_trace_screen(rt, electron_title(kind),
                    {{" ATOM ID                : ", ids.atom},
                     {" SHELL ID               : ", ids.shell},
                     {" SUBSHELL ID            : ", ids.subshell},
                     {" ELECTRON ID            : ", id},
                     {" ELECTRON TYPE          : ", kind},
                     {" ELECTRON NAME          : ", name}});
  return {};
}

}  // namespace qv
