// The subshell lookup shared by the store's and storage's operations.
#include "qv/store_lookup.hpp"

#include "qv/records.hpp"
#include "qv/runtime.hpp"
#include "qv/store_records.hpp"
#include "qv/text.hpp"

namespace qv {

namespace {

// One level of the lookup: the first row of the table that passes the id test and the name test.
template <class IdTest>
Value first_id(const Array& table, std::size_t server_field, std::size_t name_field, std::size_t id_field,
               const Value& name, NameRule rule, const std::optional<std::int64_t>& server, IdTest ids_match) {
  // Rows are tried in table order and the scan stops at the first hit, so among duplicate names
  // the earliest row wins. last_matching_id in named_group.hpp does the opposite and keeps the
  // last.
  for (const Value& row : table.items()) {
    const ArrayRef& r = row.array();
    if (!r) continue;
    // Without a server this test drops out and rows of every server are candidates.
    if (server && !same_server(field(*r, server_field), *server)) continue;
    if (!ids_match(*r)) continue;
    if (name_matches(field(*r, name_field), name, rule)) return field(*r, id_field);
  }
  return {};
}

}  // namespace

// Narrows level by level: an atom by name, a shell under that atom's id, then a subshell under
// both ids. There is no backtracking: if the first matching atom lacks the shell, a later atom
// with a matching name is not tried. A miss returns early with the remaining ids nil, so a non-nil
// subshell id means all three levels were found.
SubshellIds find_subshell(Runtime& rt, const SubshellQuery& query) {
  SubshellIds ids;
  ids.atom = first_id(rt.table(Global::Atoms), atom::kServer, atom::kName, atom::kId, query.names[0],
                      query.rules[0], query.server, [](const Array&) { return true; });
  if (ids.atom.is_nil()) return ids;
  ids.shell = first_id(rt.table(Global::Shells), shell::kServer, shell::kName, shell::kId, query.names[1],
                       query.rules[1], query.server,
                       [&](const Array& r) { return same_id(field(r, shell::kAtomId), ids.atom); });
  if (ids.shell.is_nil()) return ids;
  ids.subshell = first_id(rt.table(Global::Subshells), subshell::kServer, subshell::kName, subshell::kId,
                          query.names[2], query.rules[2], query.server, [&](const Array& r) {
                            return same_id(field(r, subshell::kAtomId), ids.atom) &&
                                   same_id(field(r, subshell::kShellId), ids.shell);
                          });
  return ids;
}

// Applies one rule to all three levels; passing std::nullopt as the server widens the search to
// every server.
SubshellQuery selection_query(Runtime& rt, NameRule rule, std::optional<std::int64_t> server) {
  SubshellQuery q;
  q.names = {rt.sysmem(slot::kSelectedAtom), rt.sysmem(slot::kSelectedShell), rt.sysmem(slot::kSelectedSubshell)};
  q.rules = {rule, rule, rule};
  q.server = server;
  return q;
}

// All three ids must agree; a matching subshell id under another atom or shell does not count.
bool in_subshell(const Array& electron_record, const SubshellIds& ids) {
  return same_id(field(electron_record, electron::kAtomId), ids.atom) &&
         same_id(field(electron_record, electron::kShellId), ids.shell) &&
         same_id(field(electron_record, electron::kSubshellId), ids.subshell);
}

}  // namespace qv
