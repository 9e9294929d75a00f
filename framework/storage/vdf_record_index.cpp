/*
 * Maps the record numbers of the open data file to rows of QV_VARS by caching the positions of the
 * rows whose three ids match those in system memory. Lookups pass through positions(), which
 * reuses the cache while the table, its watch, the watch's generation and the ids are unchanged,
 * and otherwise rescans the whole table. Code that pushes or erases one record calls appended() or
 * removed() straight afterwards; these patch the cache when the generation stands exactly one past
 * the built one, and otherwise leave it for the next lookup to rebuild.
 */
#include "vdf_record_index.hpp"

#include "qv/records.hpp"
#include "qv/runtime.hpp"

namespace qv {

namespace {
ArrayRef vars_table(Runtime& rt) {
  rt.table(Global::Vars);  // raises when the variable holds no table
  return rt.global(Global::Vars).array();
}

bool same_ids(const SubshellIds& a, const SubshellIds& b) {
  return a.atom.identical(b.atom) && a.shell.identical(b.shell) && a.subshell.identical(b.subshell);
}

bool is_record(const Value& row, const SubshellIds& ids) {
  const ArrayRef& e = row.array();
  return e && in_subshell(*e, ids);
}
}  // namespace

SubshellIds open_data_ids(Runtime& rt) {
  return {rt.sysmem(slot::kVdfRecordAtom), rt.sysmem(slot::kVdfRecordShell), rt.sysmem(slot::kVdfRecordSubshell)};
}

bool VdfRecordIndex::current(Runtime&, const ArrayRef& vars, const SubshellIds& ids) const {
  return vars_ == vars && watch_ && vars->watch() == watch_ && watch_->generation == built_generation_ &&
         same_ids(ids_, ids);
}

void VdfRecordIndex::rebuild(const ArrayRef& vars, const SubshellIds& ids) {
  vars_ = vars;
  // current() never matches without a watch, so a table that has none gets one here; otherwise
  // each lookup would rescan.
  if (!vars->watch()) vars->set_watch(std::make_shared<EditWatch>());
  watch_ = vars->watch();
  ids_ = ids;
  positions_.clear();
  for (std::size_t pos = 1; pos <= vars->size(); ++pos)
    if (is_record((*vars)[pos], ids)) positions_.push_back(pos);
  built_generation_ = watch_->generation;
}

const std::vector<std::size_t>& VdfRecordIndex::positions(Runtime& rt) {
  ArrayRef vars = vars_table(rt);
  const SubshellIds ids = open_data_ids(rt);
  if (!current(rt, vars, ids)) rebuild(vars, ids);
  return positions_;
}

std::size_t VdfRecordIndex::position_of(Runtime& rt, std::int64_t record) {
  positions(rt);
  if (record < 1 || static_cast<std::size_t>(record) > positions_.size()) return 0;
  std::size_t pos = positions_[static_cast<std::size_t>(record - 1)];
  // A record's ids edited in place do not move the watch: check, and rebuild once if it changed.
  if (!vars_->has(static_cast<std::int64_t>(pos)) || !is_record((*vars_)[pos], ids_)) {
    rebuild(vars_, ids_);
    if (static_cast<std::size_t>(record) > positions_.size()) return 0;
    pos = positions_[static_cast<std::size_t>(record - 1)];
  }
  return pos;
}

void VdfRecordIndex::appended(Runtime& rt) {
  ArrayRef vars = vars_table(rt);
  if (vars_ != vars || !watch_ || vars->watch() != watch_ || watch_->generation != built_generation_ + 1 ||
      !same_ids(ids_, open_data_ids(rt)))
    return;  // not current before this push: the next use rebuilds
  if (is_record(vars->back(), ids_)) positions_.push_back(vars->size());
  built_generation_ = watch_->generation;
}

void VdfRecordIndex::removed(Runtime& rt, std::int64_t record) {
  ArrayRef vars = vars_table(rt);
  if (vars_ != vars || !watch_ || vars->watch() != watch_ || watch_->generation != built_generation_ + 1 ||
      record < 1 || static_cast<std::size_t>(record) > positions_.size())
    return;
  const auto at = positions_.begin() + (record - 1);
  const std::size_t gone = *at;
  // Rows behind the erased one moved up by one. With positions 2, 5, 9 and record 2 removed, 5
  // goes and 9 becomes 8.
  for (auto it = positions_.erase(at); it != positions_.end(); ++it)
    if (*it > gone) --*it;
  built_generation_ = watch_->generation;
}

}  // namespace qv
