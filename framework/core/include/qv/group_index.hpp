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

  // Key fields by record position; unused places of the key stay 0.
  explicit GroupIndex(std::vector<std::size_t> key_fields) : key_fields_(std::move(key_fields)) {}

  // The first position at or after `from` of a row in the group; 0 when there is none.
  std::size_t next(const ArrayRef& table, const Key& key, std::size_t from);
  // The last position at or before `upto` of a row in the group; 0 when there is none.
  std::size_t previous(const ArrayRef& table, const Key& key, std::size_t upto);

 private:
  const std::vector<std::size_t>* group(const ArrayRef& table, const Key& key);
  void rebuild(const ArrayRef& table);

  std::vector<std::size_t> key_fields_;
  ArrayRef table_;
  std::shared_ptr<EditWatch> watch_ = std::make_shared<EditWatch>();
  std::uint64_t built_generation_ = 0;
  std::map<Key, std::vector<std::size_t>> groups_;
};

}  // namespace qv
