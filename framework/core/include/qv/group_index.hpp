#pragma once
// Positions of a table's rows grouped by up to three numeric key fields (server, circuit id,
// branch id), ascending, so the fire loop visits exactly the rows a scan would, in table order,
// without passing the rows of other groups. Any edit of the table or its rows rebuilds it.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "qv/value.hpp"

namespace qv {

class GroupIndex {
 public:
  using Key = std::array<std::int64_t, 3>;
  class Cursor;

  // Key fields by record position; unused places of the key stay 0.
  explicit GroupIndex(std::vector<std::size_t> key_fields) : key_fields_(std::move(key_fields)) {}

  // The first position at or after `from` of a row in the group; 0 when there is none.
  std::size_t next(const ArrayRef& table, const Key& key, std::size_t from);
  // The last position at or before `upto` of a row in the group; 0 when there is none.
  std::size_t previous(const ArrayRef& table, const Key& key, std::size_t upto);

 private:
  // True while the positions held describe `table` as it is now.
  bool current(const ArrayRef& table) const {
    return table_ == table && table->watch() == watch_ && watch_->generation == built_generation_;
  }
  const std::vector<std::size_t>* group(const ArrayRef& table, const Key& key);
  void rebuild(const ArrayRef& table);

  std::vector<std::size_t> key_fields_;
  ArrayRef table_;
  std::shared_ptr<EditWatch> watch_ = std::make_shared<EditWatch>();
  std::uint64_t built_generation_ = 0;
  std::uint64_t builds_ = 0;  // lets a cursor tell that the positions it holds were replaced
  std::map<Key, std::vector<std::size_t>> groups_;
};

// Walks one group step by step. While the table is unedited each step is a look at the
// neighbouring position; after an edit (or a rebuild by another walker) it looks the group up
// again, so it answers exactly what GroupIndex::next and previous would.
class GroupIndex::Cursor {
 public:
  explicit Cursor(GroupIndex& index) : index_(index) {}

  // As GroupIndex::next and previous; a key other than the last one starts a new walk.
  std::size_t next(const ArrayRef& table, const Key& key, std::size_t from);
  std::size_t previous(const ArrayRef& table, const Key& key, std::size_t upto);

 private:
  void refresh(const ArrayRef& table, const Key& key);

  GroupIndex& index_;
  Key key_{};
  const std::vector<std::size_t>* rows_ = nullptr;
  std::uint64_t builds_ = 0;
  bool loaded_ = false;
  std::size_t at_ = 0;  // index in rows_ of the last answer
};

}  // namespace qv
