/*
 * Finds a resistance's row by address and server without scanning the table. The table and its
 * rows share one edit watch, whose generation rises with each edit; find compares it with the
 * generation last indexed and rebuilds on a difference, while appended takes in a single push
 * without a rebuild.
 */
#include "qv/resistance_index.hpp"

#include "qv/records.hpp"
#include "qv/text.hpp"

namespace qv {

namespace {
bool row_matches_server(const Value& row, std::int64_t server) {
  const ArrayRef& r = row.array();
  if (!r || r->size() < resistance::kAddress) return false;
  const Value& owner = r->at(resistance::kServer);
  return owner.is_number() && owner.number() == static_cast<double>(server);
}
}  // namespace

// Must agree with KeyEqual: keys that differ only in case have to hash alike.
std::size_t ResistanceIndex::KeyHash::operator()(std::string_view key) const {
  // FNV-1a over upper-cased bytes, so lookups need not build an upper-cased copy.
  std::size_t h = 14695981039346656037ull;
  for (char c : key) {
    h ^= static_cast<unsigned char>(upper_char(c));
    h *= 1099511628211ull;
  }
  return h;
}

bool ResistanceIndex::KeyEqual::operator()(std::string_view a, std::string_view b) const {
  return equals_ignoring_case(a, b);
}

bool ResistanceIndex::current(const ArrayRef& table) const {
  return table_ == table && table->watch() == watch_ && watch_->generation == built_generation_;
}

void ResistanceIndex::add_row(std::size_t position) {
  const Value& row = table_->at(position);
  const ArrayRef& r = row.array();
  if (!r) return;
  // Set before the address is checked, so that a later edit giving this row an address also makes
  // the index stale.
  r->set_watch(watch_);
  if (r->size() < resistance::kAddress || !r->at(resistance::kAddress).is_text()) return;
  std::string key = upper(trim(r->at(resistance::kAddress).text()));
  rows_[std::move(key)].push_back(position);
}

void ResistanceIndex::rebuild(const ArrayRef& table) {
  table_ = table;
  rows_.clear();
  table_->set_watch(watch_);
  for (std::size_t pos = 1; pos <= table_->size(); ++pos) add_row(pos);
  built_generation_ = watch_->generation;
}

void ResistanceIndex::appended(const ArrayRef& table) {
  // Only when the index was current before this one push; otherwise the next find rebuilds.
  if (table_ != table || table->watch() != watch_ || watch_->generation != built_generation_ + 1) return;
  add_row(table_->size());
  built_generation_ = watch_->generation;
}

std::size_t ResistanceIndex::find(const ArrayRef& table, std::string_view address, std::int64_t server) {
  if (!current(table)) rebuild(table);
  auto it = rows_.find(trim(address));
  if (it == rows_.end()) return 0;
  // Positions are kept in ascending order, so among duplicates the row nearest the table's start
  // wins.
  for (std::size_t pos : it->second)
    if (row_matches_server(table_->at(pos), server)) return pos;
  return 0;
}

}  // namespace qv
