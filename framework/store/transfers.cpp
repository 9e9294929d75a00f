// Loading a subshell into named variables, uploading them back, and copying or moving a
// subshell's VARIABLE electrons. Each operation uses its own comparison rule and server scope.
#include <optional>

#include "qv/records.hpp"
#include "qv/runtime.hpp"
#include "qv/store_domain.hpp"
#include "qv/store_electrons.hpp"
#include "qv/store_lookup.hpp"
#include "qv/store_records.hpp"
#include "qv/store_transfers.hpp"
#include "qv/record_access.hpp"

namespace qv {

namespace {

constexpr std::size_t kDestinationAfterSource = 3;

bool is_variable_kind(const Array& e) { return same_id(field(e, electron::kKind), Value(electron_kind::kVariable)); }

bool owned_by(const Array& e, std::int64_t server) { return same_server(field(e, electron::kServer), server); }

// Copies and moves search every server, with the prefix rule at each level.
SubshellIds find_named(Runtime& rt, Args args, std::size_t first) {
  SubshellQuery query;
  query.names = {arg(args, first), arg(args, first + 1), arg(args, first + 2)};
  query.rules = {kPrefixRule, kPrefixRule, kPrefixRule};
  return find_subshell(rt, query);
}

SubshellIds find_selected(Runtime& rt) { return find_subshell(rt, selection_query(rt, kPrefixRule, std::nullopt)); }

void copy_electrons(Runtime& rt, const SubshellIds& source, const SubshellIds& destination) {
  Array& vars = rt.table(Global::Vars);
  // Copies appended now lie past n, so copying a subshell onto itself duplicates each electron once.
  const std::size_t n = vars.size();
  for (std::size_t pos = 1; pos <= n; ++pos) {
    const ArrayRef e = vars[pos].array();  // held: the append below may move the table's storage
    if (!e || !in_subshell(*e, source) || !is_variable_kind(*e)) continue;
    append_electron(rt, field(*e, electron::kServer), destination, field(*e, electron::kKind),
                    field(*e, electron::kName), field(*e, electron::kValue));
  }
}

void move_electrons(Runtime& rt, const SubshellIds& source, const SubshellIds& destination) {
  Array& vars = rt.table(Global::Vars);
  const std::size_t n = vars.size();
  for (std::size_t pos = 1; pos <= n; ++pos) {
    const ArrayRef e = vars[pos].array();
    if (!e || e->size() < electron::kSubshellId || !in_subshell(*e, source) || !is_variable_kind(*e)) continue;
    e->set(electron::kAtomId, destination.atom);
    e->set(electron::kShellId, destination.shell);
    e->set(electron::kSubshellId, destination.subshell);
    // Positions stay; putting the row back tells indexes over QV_VARS that its ids changed.
    vars.set(pos, Value(e));
  }
}

}  // namespace

Value qv_loadsubshell(Runtime& rt, Args) {
  const std::int64_t as = rt.active_server();
  const SubshellIds ids = find_subshell(rt, selection_query(rt, kExactTrimmedRule, as));
  ArrayRef domain = Array::make();
  rt.set_sysmem(slot::kDomain, domain);
  if (!ids.subshell.is_nil()) {
    const Array& vars = rt.table(Global::Vars);
    for (std::size_t pos = 1; pos <= vars.size(); ++pos) {
      const ArrayRef& e = vars[pos].array();
      if (!e || !owned_by(*e, as) || !in_subshell(*e, ids)) continue;
      const Value& name = field(*e, electron::kName);
      // A VARIABLE electron without a text name has no variable to go to; it still joins the domain.
      if (is_variable_kind(*e) && name.is_text() && !name.text().empty())
        rt.variables().set(name.text(), field(*e, electron::kValue));
      const Value entry(pos);
      domain->push(entry);
    }
  }
  set_domain_cursor(rt, domain->empty() ? 0 : 1);
  return {};
}

Value qv_uploadsubshell(Runtime& rt, Args) {
  const std::int64_t as = rt.active_server();
  const SubshellIds ids = find_subshell(rt, selection_query(rt, kPrefixRule, as));
  rt.set_sysmem(slot::kDomain, Array::make());
  set_domain_cursor(rt, 0);
  if (ids.subshell.is_nil()) return {};
  for (const Value& row : rt.table(Global::Vars).items()) {
    Array* e = row_with(row, electron::kValue);
    if (!e || !owned_by(*e, as) || !in_subshell(*e, ids) || !is_variable_kind(*e))
      continue;
    // An electron whose variable does not exist (created after the last load) keeps its value.
    const Value* current = rt.variables().find(field(*e, electron::kName).text());
    if (current) e->set(electron::kValue, *current);
  }
  return {};
}

Value qv_copyta(Runtime& rt, Args args) {
  copy_electrons(rt, find_selected(rt), find_named(rt, args, 1));
  return {};
}

Value qv_acopyta(Runtime& rt, Args args) {
  copy_electrons(rt, find_named(rt, args, 1), find_named(rt, args, 1 + kDestinationAfterSource));
  return {};
}

Value qv_moveta(Runtime& rt, Args args) {
  move_electrons(rt, find_selected(rt), find_named(rt, args, 1));
  return {};
}

Value qv_amoveta(Runtime& rt, Args args) {
  move_electrons(rt, find_named(rt, args, 1), find_named(rt, args, 1 + kDestinationAfterSource));
  return {};
}

}  // namespace qv
