#include "qv/group_index.hpp"

#include <algorithm>

namespace qv {

void GroupIndex::rebuild(const ArrayRef& table) {
  table_ = table;
  groups_.clear();
  table_->set_watch(watch_);
  for (std::size_t pos = 1; pos <= table_->size(); ++pos) {
    const ArrayRef& row = table_->at(pos).array();
    if (!row) continue;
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
    if (usable) groups_[key].push_back(pos);
  }
  built_generation_ = watch_->generation;
}

const std::vector<std::size_t>* GroupIndex::group(const ArrayRef& table, const Key& key) {
  if (table_ != table || table->watch() != watch_ || watch_->generation != built_generation_) rebuild(table);
  auto it = groups_.find(key);
  return it == groups_.end() ? nullptr : &it->second;
}

std::size_t GroupIndex::next(const ArrayRef& table, const Key& key, std::size_t from) {
  const std::vector<std::size_t>* rows = group(table, key);
  if (!rows) return 0;
  auto it = std::lower_bound(rows->begin(), rows->end(), from);
  return it == rows->end() ? 0 : *it;
}

std::size_t GroupIndex::previous(const ArrayRef& table, const Key& key, std::size_t upto) {
  const std::vector<std::size_t>* rows = group(table, key);
  if (!rows) return 0;
  auto it = std::upper_bound(rows->begin(), rows->end(), upto);
  return it == rows->begin() ? 0 : *(it - 1);
}

}  // namespace qv
