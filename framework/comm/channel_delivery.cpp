/*
 * Adds a block of data to the variables table under the place that a server's input channel points
 * to. The channel names an atom, a shell and a subshell, and each name is turned into an id that
 * narrows the next search. The count is raised and the row added only after all three are found,
 * so a false result leaves the tables as they were.
 */
#include "qv/channel_delivery.hpp"

#include <array>
#include <optional>

#include "qv/records.hpp"
#include "qv/runtime.hpp"
#include "qv/store_records.hpp"
#include "qv/text.hpp"
#include "qv/record_access.hpp"

namespace qv {

namespace {

constexpr std::string_view kDataBlockName = "DATA_BLOCK";

// A given "ord" matches a stored "ORDERS", but not the other way round. An empty given name
// matches every stored one, so the first candidate row wins.
bool begins_upper(const Value& stored, const Value& given) {
  return upper(stored.text()).starts_with(upper(given.text()));
}

// The first channel of the server whose name begins with its input channel name.
const Array* input_channel(Runtime& rt, std::int64_t server_position, const Array& owner) {
  const Value& wanted = owner[server::kInputChannel];
  for (const Value& row : rt.table(Global::Channels).items()) {
    Array* c = row_with(row, channel::kFieldCount);
    if (c && c->at(channel::kServer).integer() == server_position &&
        begins_upper(c->at(channel::kName), wanted))
      return c;
  }
  return nullptr;
}

// The id of the first row, over all servers, that matches: every key field equal and the name
// beginning with the given name (case-insensitive).
std::optional<std::int64_t> find_id(Runtime& rt, Global table, std::size_t id_field, std::size_t name_field,
                                    const Value& name, std::initializer_list<std::pair<std::size_t, std::int64_t>> keys) {
  for (const Value& row : rt.table(table).items()) {
    Array* r = row_with(row, name_field);
    // The row was asked for by its name field only, so the id field needs a length check of its
    // own.
    if (!r || r->size() < id_field) continue;
    bool match = true;
    for (const auto& [field, value] : keys) match = match && r->at(field).integer() == value;
    if (match && begins_upper(r->at(name_field), name)) return r->at(id_field).integer();
  }
  return std::nullopt;
}

}  // namespace

bool store_in_input_channel(Runtime& rt, std::int64_t server_position, const std::string& data) {
  Array* owner = rt.server_record(server_position);
  if (!owner) return false;
  const Array* ch = input_channel(rt, server_position, *owner);
  if (!ch) return false;
  const auto atom_id = find_id(rt, Global::Atoms, atom::kId, atom::kName, ch->at(channel::kAtom), {});
  if (!atom_id) return false;
  // The atom's id is part of the key, so a shell of the same name under another atom is passed
  // over.
  const auto shell_id =
      find_id(rt, Global::Shells, shell::kId, shell::kName, ch->at(channel::kShell), {{shell::kAtomId, *atom_id}});
  if (!shell_id) return false;
  const auto subshell_id = find_id(rt, Global::Subshells, subshell::kId, subshell::kName, ch->at(channel::kSubshell),
                                   {{subshell::kAtomId, *atom_id}, {subshell::kShellId, *shell_id}});
  if (!subshell_id) return false;
  // The server's own counter supplies the id: a count of 4 makes this electron 5, and the counter
  // then stands at 5.
  const std::int64_t id = owner->at(server::kElectronCount).integer() + 1;
  owner->set(server::kElectronCount, id);
  rt.table(Global::Vars).push(record({server_position, *atom_id, *shell_id, *subshell_id, id,
                                      electron_kind::kDatablock, kDataBlockName, data}));
  return true;
}

}  // namespace qv
