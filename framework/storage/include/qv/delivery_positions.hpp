#pragma once
// Where each durable server has read the message table up to: one record per server in
// "QVPOS.DBF" beside the exchange tables, a dBase III table any DBF tool reads. The runtime makes
// the table the first time a durable server saves its position; a folder without one simply has
// no positions yet.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "qv/dbf_format.hpp"
#include "qv/exchange_table_fields.hpp"

namespace qv {

class Runtime;

namespace delivery_positions {

inline constexpr std::string_view kFile = "QVPOS.DBF";
inline constexpr std::size_t kServerWidth = exchange_tables::kNameWidth;
inline constexpr std::size_t kTableWidth = 12;   // "QV2.DBF"
inline constexpr std::size_t kRecordWidth = 10;  // a record number, right-aligned

// The fields in record order; the codec below writes and reads them in this order.
inline constexpr std::size_t kServerField = 0;
inline constexpr std::size_t kTableField = 1;
inline constexpr std::size_t kRecordField = 2;
inline constexpr std::size_t kFieldCount = 3;

inline std::vector<dbf::FieldSpec> fields() {
  return {{"QV_SERVER", kServerWidth}, {"QV_TABLE", kTableWidth}, {"QV_RECNO", kRecordWidth}};
}

}  // namespace delivery_positions

// One server's position: every record of `table` up to `record` has been dealt with.
struct DeliveryPosition {
  std::string server;
  std::string table;
  std::int64_t record = 0;
  bool operator==(const DeliveryPosition&) const = default;
};

// The field texts of a position, in delivery_positions::fields() order.
std::vector<std::string> encode_delivery_position(const DeliveryPosition& p);
// A position from its field texts as read (blank-padded); nothing when a field is missing, the
// server or table is blank, or the record is no whole number of at least 0.
std::optional<DeliveryPosition> decode_delivery_position(const std::vector<std::string>& fields);

// The position saved for the server (names compared trimmed and upper-cased) in the storage
// folder; nothing when the table or the server's record is not there.
std::optional<std::int64_t> load_delivery_position(Runtime& rt, std::string_view server, std::string_view table);
// Saves the position under the table's locks and makes it durable, as an append is; makes the
// table when it is missing. False, with a console line, when a lock stayed refused or a write
// failed: the position kept on disk is then the older one, which is always safe to resume from.
bool save_delivery_position(Runtime& rt, const DeliveryPosition& p);

}  // namespace qv
