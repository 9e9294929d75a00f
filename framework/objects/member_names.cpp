/*
 * Turns the text addresses a class record carries into attribute and method names. Each lookup
 * narrows level by level: the first matching record of the active server gives an id, and that id
 * limits the search one level down, until the last table is read for every name under the ids
 * found. The tables are only read, so a name added there shows up on the next call. An address
 * that leads nowhere yields an empty list, not an error.
 */
#include "member_names.hpp"

#include "qv/records.hpp"
#include "qv/runtime.hpp"
#include "qv/store_records.hpp"
#include "qv/text.hpp"
#include "qv/record_access.hpp"

namespace qv {

namespace {

constexpr std::size_t kAttributeAddressParts = 3;
constexpr std::size_t kMethodAddressParts = 2;

// The first record of the active server that `matches`; nullptr when none.
template <class Matches>
const Array* first_of_active(Runtime& rt, Global table, std::size_t server_field, Matches matches) {
  // Rows are only asked to reach server_field here, so a matcher that reads further has to check
  // the record's length itself, as the callers do with has_field.
  const std::int64_t as = rt.active_server();
  for (const Value& row : rt.table(table).items()) {
    Array* r = row_with(row, server_field);
    if (r && r->at(server_field).integer() == as && matches(*r)) return r;
  }
  return nullptr;
}

// Field positions count from 1, so a record of size 3 has fields 1 to 3 and field 3 passes.
bool has_field(const Array& r, std::size_t field) { return r.size() >= field; }

}  // namespace

// Starts with one empty piece, so the result is never empty: "" gives one empty piece and "a..b"
// gives "a", "" and "b". Callers may therefore use front() and back() unchecked.
std::vector<std::string> split_text(std::string_view text, char separator) {
  std::vector<std::string> pieces(1);
  for (char c : text) {
    if (c == separator)
      pieces.emplace_back();
    else
      pieces.back() += c;
  }
  return pieces;
}

std::vector<std::string> attribute_names(Runtime& rt, std::string_view address) {
  const std::vector<std::string> parts = split_text(address, kAttributeAddressSeparator);
  // An address naming fewer than three levels names no subshell: no attributes.
  if (parts.size() < kAttributeAddressParts) return {};
  // The stored name has to begin with the piece, not the other way round: "FO" finds "Foo". An
  // empty piece fits any name, so it takes the first candidate.
  const auto begins = [](const Value& stored, const std::string& piece) {
    return lookup_key(stored.text()).starts_with(lookup_key(piece));
  };
  const Array* a = first_of_active(rt, Global::Atoms, atom::kServer, [&](const Array& r) {
    return has_field(r, atom::kName) && begins(r[atom::kName], parts[0]);
  });
  if (!a) return {};
  const std::int64_t atom_id = a->at(atom::kId).integer();
  // Only the first matching atom is searched. When it has no fitting shell the result is empty,
  // even if a later atom that also matches has one.
  const Array* s = first_of_active(rt, Global::Shells, shell::kServer, [&](const Array& r) {
    return has_field(r, shell::kName) && r[shell::kAtomId].integer() == atom_id && begins(r[shell::kName], parts[1]);
  });
  if (!s) return {};
  const std::int64_t shell_id = s->at(shell::kId).integer();
  const Array* ss = first_of_active(rt, Global::Subshells, subshell::kServer, [&](const Array& r) {
    return has_field(r, subshell::kName) && r[subshell::kAtomId].integer() == atom_id &&
           r[subshell::kShellId].integer() == shell_id && begins(r[subshell::kName], parts[2]);
  });
  if (!ss) return {};
  const std::int64_t subshell_id = ss->at(subshell::kId).integer();

  std::vector<std::string> names;
  const std::int64_t as = rt.active_server();
  for (const Value& row : rt.table(Global::Vars).items()) {
    Array* e = row_with(row, electron::kName);
    if (!e) continue;
    // All three ids are compared, because this one table holds the electrons of all subshells.
    if (e->at(electron::kServer).integer() == as && e->at(electron::kAtomId).integer() == atom_id &&
        e->at(electron::kShellId).integer() == shell_id && e->at(electron::kSubshellId).integer() == subshell_id &&
        e->at(electron::kKind).integer() == electron_kind::kVariable)
      names.push_back(e->at(electron::kName).text());
  }
  return names;
}

std::vector<std::string> method_names(Runtime& rt, std::string_view address) {
  const std::vector<std::string> parts = split_text(address, kMethodAddressSeparator);
  // An address naming fewer than two levels names no branch: no methods.
  if (parts.size() < kMethodAddressParts) return {};
  // Same narrowing as in attribute_names, with two levels; names are compared through upper here,
  // not lookup_key. Pieces after the second are ignored.
  const Array* c = first_of_active(rt, Global::Circuits, circuit::kServer, [&](const Array& r) {
    return has_field(r, circuit::kName) && upper(r[circuit::kName].text()).starts_with(upper(parts[0]));
  });
  if (!c) return {};
  const std::int64_t circuit_id = c->at(circuit::kId).integer();
  const Array* b = first_of_active(rt, Global::Branches, branch::kServer, [&](const Array& r) {
    return has_field(r, branch::kName) && r[branch::kCircuitId].integer() == circuit_id &&
           upper(r[branch::kName].text()).starts_with(upper(parts[1]));
  });
  if (!b) return {};
  const std::int64_t branch_id = b->at(branch::kId).integer();

  std::vector<std::string> names;
  const std::int64_t as = rt.active_server();
  for (const Value& row : rt.table(Global::BranchResistances).items()) {
    Array* r = row_with(row, branch_resistance::kName);
    if (!r) continue;
    if (r->at(branch_resistance::kServer).integer() == as &&
        r->at(branch_resistance::kCircuitId).integer() == circuit_id &&
        r->at(branch_resistance::kBranchId).integer() == branch_id)
      names.push_back(r->at(branch_resistance::kName).text());
  }
  return names;
}

}  // namespace qv
