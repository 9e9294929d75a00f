#pragma once
// Finds the first row of QV_RESISTANCES for a server and address without scanning the table.
// Rows keep their table order inside each address, so the first match is the same one a scan
// would find; any edit to the table or its rows (also through the table's name) rebuilds it.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "qv/value.hpp"

namespace qv {

class ResistanceIndex {
 public:
  // Position (1-based) of the first row whose server is `server` and whose address, trimmed and
  // upper-cased, equals `address` trimmed and upper-cased; 0 when there is none.
  std::size_t find(const ArrayRef& table, std::string_view address, std::int64_t server);
  // Called right after one row was appended, so registering does not cost a rebuild.
  void appended(const ArrayRef& table);

 private:
  struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view key) const;
  };
  struct KeyEqual {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const;
  };

  bool current(const ArrayRef& table) const;
  void rebuild(const ArrayRef& table);
  void add_row(std::size_t position);

  ArrayRef table_;
  std::shared_ptr<EditWatch> watch_ = std::make_shared<EditWatch>();
  std::uint64_t built_generation_ = 0;
  std::unordered_map<std::string, std::vector<std::size_t>, KeyHash, KeyEqual> rows_;
};

}  // namespace qv
