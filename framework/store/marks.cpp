// QV_ADDMARK: puts a mark in front of the names of a subshell's VARIABLE electrons, on every server.
#include "qv/runtime.hpp"
#include "qv/store_lists.hpp"
#include "qv/store_lookup.hpp"
#include "qv/store_records.hpp"
#include "qv/text.hpp"
#include "qv/record_access.hpp"

namespace qv {

Value qv_addmark(Runtime& rt, Args args) {
  SubshellQuery query;
  query.names = {arg(args, 2), arg(args, 3), arg(args, 4)};
  query.rules = {kExactTrimmedRule, kPrefixTrimmedRule, kExactTrimmedRule};
  const SubshellIds ids = find_subshell(rt, query);
  if (ids.subshell.is_nil()) return {};
  const std::string mark(trim(arg(args, 1).text()));
  for (const Value& row : rt.table(Global::Vars).items()) {
    Array* e = row_with(row, electron::kName);
    if (!e || !in_subshell(*e, ids)) continue;
    if (!same_id(field(*e, electron::kKind), Value(electron_kind::kVariable))) continue;
    // Marks accumulate: a second mark goes in front of the first.
    e->set(electron::kName, mark + std::string(trim(field(*e, electron::kName).text())));
  }
  return {};
}

}  // namespace qv
