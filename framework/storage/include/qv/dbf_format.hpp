#pragma once
// The published dBase III table file layout: a 32-byte header, 32-byte field descriptors ended by
// 0x0D, fixed-length records each led by a deletion mark, and an end-of-file byte 0x1A.
// Pure byte work, no files: the table layer, the qvtables tool and the fuzz target share it.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qv::dbf {

// Header offsets (all numbers little-endian).
inline constexpr std::size_t kVersionOffset = 0;
inline constexpr std::size_t kDateOffset = 1;  // three bytes: years since 1900, month, day
inline constexpr std::size_t kRecordCountOffset = 4;
inline constexpr std::size_t kHeaderLengthOffset = 8;
inline constexpr std::size_t kRecordLengthOffset = 10;
inline constexpr std::size_t kHeaderSize = 32;

// Field descriptor offsets.
inline constexpr std::size_t kDescriptorSize = 32;
inline constexpr std::size_t kFieldNameOffset = 0;
inline constexpr std::size_t kFieldNameSize = 11;
inline constexpr std::size_t kFieldTypeOffset = 11;
inline constexpr std::size_t kFieldWidthOffset = 16;
inline constexpr std::size_t kFieldDecimalsOffset = 17;

inline constexpr std::uint8_t kVersion = 0x03;
inline constexpr std::uint8_t kVersionWithMemo = 0x83;  // read too: memo fields come back as raw text
inline constexpr char kHeaderTerminator = 0x0D;
inline constexpr char kEndOfFile = 0x1A;
inline constexpr char kLiveMark = ' ';
inline constexpr char kDeletedMark = '*';
inline constexpr char kCharacterType = 'C';
inline constexpr std::size_t kMaxCharacterWidth = 254;
inline constexpr int kYearBase = 1900;

struct Field {
  std::string name;        // as stored, up to 11 characters
  char type = kCharacterType;
  std::size_t offset = 0;  // from the start of the record, past the deletion mark
  std::size_t width = 0;
};

struct Header {
  std::uint8_t version = kVersion;
  int year = kYearBase;  // full year
  int month = 1;
  int day = 1;
  std::uint32_t record_count = 0;
  std::uint16_t header_length = 0;
  std::uint16_t record_length = 0;
  std::vector<Field> fields;
};

// What a new character field is made of.
struct FieldSpec {
  std::string name;
  std::size_t width = 0;
};

struct ParsedHeader {
  std::optional<Header> header;
  std::string problem;  // why the bytes are no table, when header is empty
};

// Little-endian numbers at an offset the caller has checked.
std::uint32_t read_u32(std::span<const char> bytes, std::size_t offset);
std::uint16_t read_u16(std::span<const char> bytes, std::size_t offset);
void write_u32(std::span<char> bytes, std::size_t offset, std::uint32_t value);
void write_u16(std::span<char> bytes, std::size_t offset, std::uint16_t value);

// Reads the header length from a table's first kHeaderSize bytes; 0 when there are fewer.
std::size_t header_length_of(std::span<const char> first_bytes);

// Parses `bytes` (at least the whole header) of a file of `file_size` bytes. Rejects anything
// that would make a reader step outside the file or outside a record: an unknown version, a
// header length or record length that does not add up with the field descriptors, fields that
// overrun the record, a record count beyond the end of the file.
ParsedHeader parse_header(std::span<const char> bytes, std::uint64_t file_size);

// The records the file can hold entirely after the header, at most `claimed`.
std::uint32_t records_present(const Header& h, std::uint64_t file_size, std::uint32_t claimed);
std::uint64_t record_offset(const Header& h, std::uint32_t record_number);  // 1-based

// The field of that name, compared case-insensitively after trimming; nullptr when none.
const Field* find_field(const Header& h, std::string_view name);

// A field's text inside a record buffer of h.record_length bytes, as stored (blank-padded).
std::string_view field_text(const Field& f, std::span<const char> record);
bool is_deleted(std::span<const char> record);

// Checks names (1 to 10 characters, letters, digits, '_', starting with a letter, no duplicates)
// and widths (1 to kMaxCharacterWidth); "" when they are fine, else the problem.
std::string check_field_specs(const std::vector<FieldSpec>& specs);
// The complete bytes of a new empty table: header, descriptors, terminator, end-of-file byte.
std::string empty_table(const std::vector<FieldSpec>& specs, int year, int month, int day);
// Header bytes 0..kHeaderSize with a new date and count written into `header_bytes`.
void stamp(std::span<char> header_bytes, std::uint32_t record_count, int year, int month, int day);

}  // namespace qv::dbf
