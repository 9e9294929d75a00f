// Creating an electron in the selected subshell, reading and writing the current electron, and
// deleting electrons through the domain.
#include "qv/store_electrons.hpp"

#include <vector>

#include "qv/records.hpp"
#include "qv/runtime.hpp"
#include "qv/store_domain.hpp"
#include "qv/store_records.hpp"

namespace qv {

namespace {

// The electron record at a position of QV_VARS; nullptr for 0 or a stale position past the end.
Array* electron_at(Runtime& rt, std::int64_t pos) {
  Array& vars = rt.table(Global::Vars);
  if (!vars.has(pos)) return nullptr;
  return record_at(vars, static_cast<std::size_t>(pos));
}

bool is_position_above(const Value& entry, std::int64_t p) {
  return entry.is_number() && entry.number() > static_cast<double>(p);
}

Value one_less(const Value& entry) {
  return entry.is_integer() ? Value(entry.integer() - 1) : Value(entry.number() - 1);
}

// Removes the marked positions of QV_VARS in one pass, keeping the table's identity.
void remove_marked(Array& vars, const std::vector<bool>& doomed, std::size_t doomed_count) {
  if (doomed_count == 0) return;
  if (doomed_count == 1) {
    for (std::size_t pos = 1; pos <= vars.size(); ++pos)
      if (doomed[pos]) {
        vars.erase(pos);
        return;
      }
  }
  std::size_t kept = 0;
  for (std::size_t pos = 1; pos <= vars.size(); ++pos) {
    if (doomed[pos]) continue;
    ++kept;
    if (kept != pos) vars.set(kept, vars[pos]);
  }
  vars.resize(kept);
}

}  // namespace

std::size_t append_electron(Runtime& rt, const Value& server_position, const SubshellIds& ids, const Value& kind,
                            const Value& name, const Value& value) {
  Array& owner = rt.active_server_record();
  const std::int64_t id = owner[server::kElectronCount].integer() + 1;
  owner.set(server::kElectronCount, id);
  Array& vars = rt.table(Global::Vars);
  vars.push(record({server_position, ids.atom, ids.shell, ids.subshell, id, kind, name, value}));
  return vars.size();
}

Value qv_cnele(Runtime& rt, Args args) {
  const std::int64_t as = rt.active_server();
  const SubshellIds ids = find_subshell(rt, selection_query(rt, kPrefixRule, as));
  const std::size_t pos = append_electron(rt, as, ids, arg(args, 2), arg(args, 1), Value(kNullValue));
  // The electron joins whatever array the domain holds now, even one handed to QV_SETDOMAIN.
  ArrayRef domain = domain_array(rt);
  const Value entry(pos);
  domain->push(entry);
  set_domain_cursor(rt, static_cast<std::int64_t>(domain->size()));
  return {};
}

Value qv_eid(Runtime& rt, Args) { return current_domain_entry(rt); }

Value qv_ename(Runtime& rt, Args) {
  const Array* e = electron_at(rt, current_domain_entry(rt));
  return e ? field(*e, electron::kName) : Value("");
}

Value qv_evalue(Runtime& rt, Args) {
  const Array* e = electron_at(rt, current_domain_entry(rt));
  return e ? field(*e, electron::kValue) : Value("");
}

Value qv_sevalue(Runtime& rt, Args args) {
  Array* e = electron_at(rt, current_domain_entry(rt));
  if (!e) return {};  // no current electron, or a stale position
  if (e->size() < electron::kValue) e->resize(electron::kValue);
  e->set(electron::kValue, arg(args, 1));
  return {};
}

Value qv_dae(Runtime& rt, Args) {
  const std::int64_t p = current_domain_entry(rt);
  if (!electron_at(rt, p)) return {};  // no current electron, or a stale position: nothing changes
  const std::int64_t cursor = domain_cursor(rt);
  ArrayRef domain = domain_array(rt);
  rt.table(Global::Vars).erase(static_cast<std::size_t>(p));

  // One pass: later entries move up over the removed one, and positions after p drop by one.
  const std::size_t removed = static_cast<std::size_t>(cursor);
  const std::size_t remaining = domain->size() - 1;
  for (std::size_t i = 1; i <= remaining; ++i) {
    const bool shifted = i >= removed;
    const Value& entry = (*domain)[shifted ? i + 1 : i];
    if (is_position_above(entry, p))
      domain->set(i, one_less(entry));
    else if (shifted)
      domain->set(i, entry);
  }
  domain->resize(remaining);
  set_domain_cursor(rt, cursor - 1);
  return {};
}

Value qv_daae(Runtime& rt, Args) {
  ArrayRef domain = domain_array(rt);
  if (domain->empty()) return {};
  // Positions name the table as it was before: mark them all, then remove them together.
  Array& vars = rt.table(Global::Vars);
  std::vector<bool> doomed(vars.size() + 1, false);
  std::size_t doomed_count = 0;
  for (const Value& entry : domain->items()) {
    if (!entry.is_number()) continue;
    const std::int64_t pos = entry.integer();
    if (!vars.has(pos) || doomed[static_cast<std::size_t>(pos)]) continue;
    doomed[static_cast<std::size_t>(pos)] = true;
    ++doomed_count;
  }
  remove_marked(vars, doomed, doomed_count);
  rt.set_sysmem(slot::kDomain, Array::make());
  set_domain_cursor(rt, 0);
  return {};
}

}  // namespace qv
