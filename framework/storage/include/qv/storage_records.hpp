#pragma once
// Field positions of the virtual data file records: definitions (QV_VDFSA), opens (QV_AREAS) and
// the field list of the open file (SystemMemory slot 9).

#include <cstddef>
#include <string_view>

namespace qv {

namespace vdf_definition {
inline constexpr std::size_t kFileName = 1;
inline constexpr std::size_t kDetailsAtom = 2;
inline constexpr std::size_t kDetailsShell = 3;
inline constexpr std::size_t kDetailsSubshell = 4;
inline constexpr std::size_t kDataAtom = 5;
inline constexpr std::size_t kDataShell = 6;
inline constexpr std::size_t kDataSubshell = 7;
inline constexpr std::size_t kFieldCount = 7;
}  // namespace vdf_definition

namespace area_record {
inline constexpr std::size_t kAreaNumber = 1;
inline constexpr std::size_t kFileName = 2;
}  // namespace area_record

namespace field_definition {
inline constexpr std::size_t kName = 1;
inline constexpr std::size_t kType = 2;
inline constexpr std::size_t kWidth = 3;
}  // namespace field_definition

// The name of every record electron of a virtual data file.
inline constexpr std::string_view kRecordElectronName = "DATA_BLOCK";
inline constexpr char kCharacterType = 'C';
inline constexpr char kNumericType = 'N';

}  // namespace qv
