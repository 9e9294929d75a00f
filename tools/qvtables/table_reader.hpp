#pragma once
// A table file read from outside the runtime: no lock, no work area, record by record in blocks,
// so memory stays the same for any table size. Read-only: what another process appends meanwhile
// is left for the next look.
#include <cstdint>
#include <fstream>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "qv/dbf_format.hpp"

namespace qvtables {

class TableReader {
 public:
  // Nothing, with `problem` set, when the path is no regular file or no usable table.
  static std::optional<TableReader> open(const std::string& path, std::string& problem);

  const qv::dbf::Header& header() const { return header_; }
  // The records counted when the table was opened (what the file holds whole, at most).
  std::uint32_t record_count() const { return header_.record_count; }
  std::uint64_t file_size() const { return file_size_; }
  // The field of that name, or nullptr.
  const qv::dbf::Field* field(std::string_view name) const { return qv::dbf::find_field(header_, name); }

  // Calls visit(number, record bytes) for the records from..to (1-based, inclusive), in order,
  // reading a block of records at a time. False when the file ended early or a read failed.
  template <class Visit>
  bool for_each(std::uint32_t from, std::uint32_t to, Visit visit) {
    for (std::uint32_t first = from; first <= to && first != 0;) {
      const auto count = static_cast<std::uint32_t>(std::min<std::uint64_t>(to - first + 1, records_per_block()));
      if (!read_block(first, count)) return false;
      for (std::uint32_t i = 0; i < count; ++i)
        visit(first + i, std::span<const char>(block_.data() + std::size_t{i} * header_.record_length, header_.record_length));
      if (to - first + 1 == count) break;
      first += count;
    }
    return true;
  }
  template <class Visit>
  bool for_each(Visit visit) {
    return for_each(1, record_count(), visit);
  }

 private:
  TableReader(std::ifstream in, qv::dbf::Header header, std::uint64_t size)
      : in_(std::move(in)), header_(std::move(header)), file_size_(size) {}
  std::uint32_t records_per_block() const;
  bool read_block(std::uint32_t first, std::uint32_t count);

  std::ifstream in_;
  qv::dbf::Header header_;
  std::uint64_t file_size_ = 0;
  std::vector<char> block_;
};

}  // namespace qvtables
