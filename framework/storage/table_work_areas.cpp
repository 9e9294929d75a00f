/*
 * Keeps the open tables in a vector, area n at index n - 1, with null slots for free areas. select
 * may name an area past the end; place then grows the vector, and take trims empty slots off its
 * end.
 */
#include "table_work_areas.hpp"

#include "qv/text.hpp"

namespace qv {

// Keeps current_ at 1 or more, so current_ - 1 cannot wrap.
void WorkAreas::select(std::size_t area) { current_ = area == 0 ? 1 : area; }

TableFile* WorkAreas::table(std::size_t area) const {
  return area >= 1 && area <= tables_.size() ? tables_[area - 1].get() : nullptr;
}

std::size_t WorkAreas::lowest_free() const {
  // Tables in areas 1 and 3 give 2; tables in 1 and 2 give 3.
  for (std::size_t i = 0; i < tables_.size(); ++i)
    if (!tables_[i]) return i + 1;
  return tables_.size() + 1;
}

std::size_t WorkAreas::area_of(std::string_view alias) const {
  const std::string key = lookup_key(alias);
  for (std::size_t i = 0; i < tables_.size(); ++i)
    if (tables_[i] && tables_[i]->alias() == key) return i + 1;
  return 0;
}

void WorkAreas::place(std::unique_ptr<TableFile> table) {
  if (tables_.size() < current_) tables_.resize(current_);
  tables_[current_ - 1] = std::move(table);
}

std::unique_ptr<TableFile> WorkAreas::take() {
  if (current_ > tables_.size()) return nullptr;
  // Moving out leaves a null slot: with tables in 1 and 3, taking 3 shrinks the vector to one
  // slot.
  std::unique_ptr<TableFile> t = std::move(tables_[current_ - 1]);
  while (!tables_.empty() && !tables_.back()) tables_.pop_back();
  return t;
}

std::vector<TableFile*> WorkAreas::open_tables() const {
  std::vector<TableFile*> all;
  for (const auto& t : tables_)
    if (t) all.push_back(t.get());
  return all;
}

std::vector<std::size_t> WorkAreas::occupied() const {
  std::vector<std::size_t> areas;
  for (std::size_t i = 0; i < tables_.size(); ++i)
    if (tables_[i]) areas.push_back(i + 1);
  return areas;
}

}  // namespace qv
