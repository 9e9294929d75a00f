#pragma once
// The fields of the two shared exchange tables, as `qvtables create` makes them. The widths hold
// the longest name, type, eigenvalue, veto name and data text the runtime writes; a longer
// value is refused by the table layer, never cut.

#include <cstddef>
#include <string_view>
#include <vector>

#include "qv/dbf_format.hpp"

namespace qv::exchange_tables {

inline constexpr std::string_view kDirectoryFile = "QV1.DBF";
inline constexpr std::string_view kMessageFile = "QV2.DBF";

inline constexpr std::size_t kNameWidth = 64;       // server names, type names, eigenvalues, veto names
inline constexpr std::size_t kOpCodeWidth = 1;      // "1" to "4"
inline constexpr std::size_t kDataWidth = dbf::kMaxCharacterWidth;  // QV_R3: data texts
inline constexpr std::size_t kAddressWidth = kNameWidth;  // QV_R4: a server name or a 10-wide number
inline constexpr std::size_t kReplyWidth = 5;       // QV_R5: "TRUE" / "FALSE"

inline std::vector<dbf::FieldSpec> directory_fields() {
  return {{"QV_F1", kNameWidth}, {"QV_F2", kNameWidth}, {"QV_F3", kNameWidth}};
}

inline std::vector<dbf::FieldSpec> message_fields() {
  return {{"OP_CODE", kOpCodeWidth}, {"QV_R1", kNameWidth},    {"QV_R2", kNameWidth},
          {"QV_R3", kDataWidth},     {"QV_R4", kAddressWidth}, {"QV_R5", kReplyWidth}};
}

}  // namespace qv::exchange_tables
