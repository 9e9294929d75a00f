#pragma once
// Where the open file's records lie in QV_VARS, so that loading, updating and deleting the current
// record do not scan the electron table. A runtime service.
//
// The index is rebuilt when QV_VARS is replaced or edited (through its edit watch) or when the data
// ids (slots 15 to 17) change; every position it hands out is checked against the record first.

#include <cstdint>
#include <memory>
#include <vector>

#include "qv/store_lookup.hpp"
#include "qv/value.hpp"

namespace qv {

class VdfRecordIndex {
 public:
  // The record electrons' positions, in QV_VARS order.
  const std::vector<std::size_t>& positions(Runtime& rt);
  // The QV_VARS position of record number `record`; 0 when there is no such record.
  std::size_t position_of(Runtime& rt, std::int64_t record);
  // Keep the index current across the one push of a new record or the one erase of a record.
  void appended(Runtime& rt);
  void removed(Runtime& rt, std::int64_t record);

 private:
  bool current(Runtime& rt, const ArrayRef& vars, const SubshellIds& ids) const;
  void rebuild(const ArrayRef& vars, const SubshellIds& ids);

  ArrayRef vars_;
  std::shared_ptr<EditWatch> watch_;
  std::uint64_t built_generation_ = 0;
  SubshellIds ids_;
  std::vector<std::size_t> positions_;
};

// The data ids of the open file (slots 15 to 17).
SubshellIds open_data_ids(Runtime& rt);

}  // namespace qv
