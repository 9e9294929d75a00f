/*
 * Groups a table's rows by integer key fields and answers which row of a group comes next or
 * previous from a given position. Positions count from 1, and 0 means none. Lookups rebuild the
 * groups first when they are no longer current, and a Cursor remembers its place in one group so
 * that stepping seldom needs a search.
 */
#include "qv/group_index.hpp"

#include <algorithm>

namespace qv {

void GroupIndex::rebuild(const ArrayRef& table) {
  table_ = table;
  groups_.clear();
  ++builds_;
  table_->set_watch(watch_);
  for (std::size_t pos = 1; pos <= table_->size(); ++pos) {
    const ArrayRef& row = table_->at(pos).array();
    if (!row) continue;
    // Set before the key is checked, so rows left out of the groups are watched too.
    row->set_watch(watch_);
    Key key{};
    bool usable = true;
    for (std::size_t k = 0; k < key_fields_.size(); ++k) {
      const std::size_t field = key_fields_[k];
      if (row->size() < field || !row->at(field).is_integer()) {
        usable = false;
        break;
      }
      key[k] = row->at(field).integer();
    }
    // Positions are added in rising order, which the binary searches rely on.
    if (usable) groups_[key].push_back(pos);
  }
  built_generation_ = watch_->generation;
}

// The returned list is valid only until the next rebuild, which clears the groups.
const std::vector<std::size_t>* GroupIndex::group(const ArrayRef& table, const Key& key) {
  if (!current(table)) rebuild(table);
  auto it = groups_.find(key);
  return it == groups_.end() ? nullptr : &it->second;
}

std::size_t GroupIndex::next(const ArrayRef& table, const Key& key, std::size_t from) {
  const std::vector<std::size_t>* rows = group(table, key);
  if (!rows) return 0;
  // For rows 2, 5, 9, from 6 gives 9 and from 10 gives 0.
  auto it = std::lower_bound(rows->begin(), rows->end(), from);
  return it == rows->end() ? 0 : *it;
}

std::size_t GroupIndex::previous(const ArrayRef& table, const Key& key, std::size_t upto) {
  const std::vector<std::size_t>* rows = group(table, key);
  if (!rows) return 0;
  auto it = std::upper_bound(rows->begin(), rows->end(), upto);
  return it == rows->begin() ? 0 : *(it - 1);
}

void GroupIndex::Cursor::refresh(const ArrayRef& table, const Key& key) {
  // The build count catches a rebuild made through another cursor: the index is current again, but
  // rows_ would point into a cleared group.
  if (loaded_ && key == key_ && index_.current(table) && index_.builds_ == builds_) return;
  key_ = key;
  rows_ = index_.group(table, key_);
  builds_ = index_.builds_;
  loaded_ = true;
  at_ = 0;
}

std::size_t GroupIndex::Cursor::next(const ArrayRef& table, const Key& key, std::size_t from) {
  refresh(table, key);
  if (!rows_) return 0;
  const std::vector<std::size_t>& rows = *rows_;
  // A walk forward asks for the last answer's successor: try the last answer and the one after
  // it before searching.
  for (std::size_t i = at_; i < rows.size() && i <= at_ + 1; ++i)
    if (rows[i] >= from && (i == 0 || rows[i - 1] < from)) {
      at_ = i;
      return rows[i];
    }
  // Reached on jumps, such as a restart from position 1 after the cursor has moved on.
  auto it = std::lower_bound(rows.begin(), rows.end(), from);
  if (it == rows.end()) return 0;
  at_ = static_cast<std::size_t>(it - rows.begin());
  return *it;
}

std::size_t GroupIndex::Cursor::previous(const ArrayRef& table, const Key& key, std::size_t upto) {
  refresh(table, key);
  if (!rows_) return 0;
  const std::vector<std::size_t>& rows = *rows_;
  // A walk backward asks for the last answer's predecessor: try the last answer and the one
  // before it before searching.
  for (std::size_t i = std::min(at_ + 1, rows.size()); i-- > 0 && i + 1 >= at_;)
    if (rows[i] <= upto && (i + 1 == rows.size() || rows[i + 1] > upto)) {
      at_ = i;
      return rows[i];
    }
  // A fresh cursor sits at the first entry, so a backward walk over several rows normally finds
  // its starting place here.
  auto it = std::upper_bound(rows.begin(), rows.end(), upto);
  if (it == rows.begin()) return 0;
  at_ = static_cast<std::size_t>(it - rows.begin()) - 1;
  return *(it - 1);
}

}  // namespace qv
