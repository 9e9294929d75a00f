/*
 * Translates between dBase III table bytes and their description, working on memory alone and
 * leaving file access to the caller. When a table is read, parse_header checks the leading bytes
 * and yields a Header, from which the record and field functions then work out positions. When one
 * is made, check_field_specs judges the wanted fields and empty_table builds the bytes, relying on
 * that check having passed. Numbers are put together byte by byte, lowest first, so the result
 * does not depend on the machine's byte order.
 */
#include "qv/dbf_format.hpp"

#include <set>

#include "qv/text.hpp"

namespace qv::dbf {

namespace {

constexpr unsigned kByteBits = 8;
constexpr unsigned kByteMask = 0xFF;
constexpr std::size_t kMaxNameLength = kFieldNameSize - 1;  // the 11th byte is the name's terminator
constexpr std::size_t kMonthsPerYear = 12;
constexpr std::size_t kMaxDay = 31;

// The cast matters because char may be signed: a byte 0xF0 must widen to 240, not to -16.
std::uint8_t byte_at(std::span<const char> bytes, std::size_t offset) {
  return static_cast<std::uint8_t>(bytes[offset]);
}

bool valid_name_char(char c, bool first) {
  const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
  if (first) return letter;
  return letter || (c >= '0' && c <= '9') || c == '_';
}

// A refused header carries no Header and a reason; an accepted one carries a Header and an empty
// text.
ParsedHeader problem(std::string text) { return ParsedHeader{std::nullopt, std::move(text)}; }

}  // namespace

// Starts at the highest byte and shifts down to the lowest: 2C 01 00 00 gives 0x12C, which is 300.
// The bounds are not checked, so the caller makes sure four bytes follow the offset.
std::uint32_t read_u32(std::span<const char> bytes, std::size_t offset) {
  std::uint32_t v = 0;
  for (std::size_t i = 4; i-- > 0;) v = (v << kByteBits) | byte_at(bytes, offset + i);
  return v;
}

std::uint16_t read_u16(std::span<const char> bytes, std::size_t offset) {
  return static_cast<std::uint16_t>(byte_at(bytes, offset) | (byte_at(bytes, offset + 1) << kByteBits));
}

void write_u32(std::span<char> bytes, std::size_t offset, std::uint32_t value) {
  for (std::size_t i = 0; i < 4; ++i) bytes[offset + i] = static_cast<char>((value >> (kByteBits * i)) & kByteMask);
}

void write_u16(std::span<char> bytes, std::size_t offset, std::uint16_t value) {
  bytes[offset] = static_cast<char>(value & kByteMask);
  bytes[offset + 1] = static_cast<char>((value >> kByteBits) & kByteMask);
}

// Tells how many bytes parse_header needs, from the fixed part alone; 0 means that even this part
// is incomplete.
std::size_t header_length_of(std::span<const char> first_bytes) {
  if (first_bytes.size() < kHeaderSize) return 0;
  return read_u16(first_bytes, kHeaderLengthOffset);
}

// The bytes must hold the whole header, while file_size is the size of the complete file, against
// which the record count is judged. The first rule broken ends the parse with its reason.
ParsedHeader parse_header(std::span<const char> bytes, std::uint64_t file_size) {
  if (bytes.size() < kHeaderSize || file_size < kHeaderSize) return problem("shorter than a table header");
  Header h;
  h.version = byte_at(bytes, kVersionOffset);
  if (h.version != kVersion && h.version != kVersionWithMemo) return problem("not a dBase III table (version byte)");
  h.year = kYearBase + byte_at(bytes, kDateOffset);
  h.month = byte_at(bytes, kDateOffset + 1);
  h.day = byte_at(bytes, kDateOffset + 2);
  h.record_count = read_u32(bytes, kRecordCountOffset);
  h.header_length = read_u16(bytes, kHeaderLengthOffset);
  h.record_length = read_u16(bytes, kRecordLengthOffset);

  // The smallest header is the fixed part, one field descriptor and the terminator byte.
  if (h.header_length < kHeaderSize + kDescriptorSize + 1) return problem("header length too small");
  // Both limits count: the loop below indexes the bytes up to header_length, so they must reach
  // that far even when the file itself is longer.
  if (h.header_length > file_size || h.header_length > bytes.size()) return problem("header length beyond the file");

  // Descriptors run until the terminator, which must lie inside the declared header.
  std::size_t at = kHeaderSize;
  std::size_t offset = 1;  // past the deletion mark
  while (true) {
    if (at >= h.header_length) return problem("no header terminator inside the header length");
    if (bytes[at] == kHeaderTerminator) break;
    // The extra byte keeps room for a terminator after this descriptor, and the check comes before
    // the descriptor is read.
    if (at + kDescriptorSize + 1 > h.header_length) return problem("field descriptor overruns the header");
    Field f;
    const std::span<const char> name = bytes.subspan(at + kFieldNameOffset, kFieldNameSize);
    for (char c : name) {
      if (c == '\0') break;
      f.name += c;
    }
    f.type = bytes[at + kFieldTypeOffset];
    f.width = byte_at(bytes, at + kFieldWidthOffset);
    if (f.name.empty()) return problem("field without a name");
    if (f.width == 0) return problem("field of width 0");
    f.offset = offset;
    offset += f.width;
    // Fields of width 10 and 5 start at offsets 1 and 11 and end at 16, so the record length must
    // be 16. Running past it is refused here, falling short of it after the loop.
    if (offset > h.record_length) return problem("fields overrun the record length");
    h.fields.push_back(std::move(f));
    at += kDescriptorSize;
  }
  if (h.fields.empty()) return problem("table without fields");
  if (offset != h.record_length) return problem("record length does not match the fields");
  if (records_present(h, file_size, h.record_count) != h.record_count)
    return problem("record count beyond the end of the file");
  return ParsedHeader{std::move(h), {}};
}

// Counts whole records, at most the claimed number. With a header of 65 bytes, records of 16 and a
// file of 100, (100 - 65) / 16 gives 2, even if 3 are claimed; the 3 bytes left over are ignored.
// The first test prevents a division by zero and an unsigned wrap-around.
std::uint32_t records_present(const Header& h, std::uint64_t file_size, std::uint32_t claimed) {
  if (h.record_length == 0 || file_size <= h.header_length) return 0;
  const std::uint64_t whole = (file_size - h.header_length) / h.record_length;
  return whole < claimed ? static_cast<std::uint32_t>(whole) : claimed;
}

// Record numbers start at 1; 0 would wrap around. Record 3 with a header of 65 and a length of 16
// starts at 65 + 2 * 16 = 97. Widening before the multiplication keeps large tables from
// overflowing 32 bits.
std::uint64_t record_offset(const Header& h, std::uint32_t record_number) {
  return h.header_length + static_cast<std::uint64_t>(record_number - 1) * h.record_length;
}

// The pointer leads into h.fields, so it lasts only as long as that vector is alive and unchanged.
const Field* find_field(const Header& h, std::string_view name) {
  const std::string key = lookup_key(name);
  for (const Field& f : h.fields)
    if (lookup_key(f.name) == key) return &f;
  return nullptr;
}

// A view into the record, padding included; it is empty when the record is too short for the
// field.
std::string_view field_text(const Field& f, std::span<const char> record) {
  if (f.offset + f.width > record.size()) return {};
  return std::string_view(record.data() + f.offset, f.width);
}

bool is_deleted(std::span<const char> record) { return !record.empty() && record[0] == kDeletedMark; }

// An empty text means the fields are acceptable. Names are compared in upper case because
// empty_table stores them so: "Name" and "NAME" would become the same field.
std::string check_field_specs(const std::vector<FieldSpec>& specs) {
  if (specs.empty()) return "a table needs at least one field";
  std::set<std::string> seen;
  std::size_t record_length = 1;
  for (const FieldSpec& s : specs) {
    if (s.name.empty() || s.name.size() > kMaxNameLength) return "field name \"" + s.name + "\" is not 1 to 10 characters";
    for (std::size_t i = 0; i < s.name.size(); ++i)
      if (!valid_name_char(s.name[i], i == 0)) return "field name \"" + s.name + "\" has a character not allowed";
    if (!seen.insert(upper(s.name)).second) return "field name \"" + s.name + "\" appears twice";
    if (s.width == 0 || s.width > kMaxCharacterWidth)
      return "field \"" + s.name + "\" must be 1 to " + std::to_string(kMaxCharacterWidth) + " wide";
    record_length += s.width;
  }
  if (record_length > UINT16_MAX) return "records too long";
  return {};
}

// Touches nothing but the date and the record count, so it also suits a header that already
// describes its fields.
void stamp(std::span<char> header_bytes, std::uint32_t record_count, int year, int month, int day) {
  header_bytes[kDateOffset] = static_cast<char>((year - kYearBase) & static_cast<int>(kByteMask));
  header_bytes[kDateOffset + 1] = static_cast<char>(month);
  header_bytes[kDateOffset + 2] = static_cast<char>(day);
  write_u32(header_bytes, kRecordCountOffset, record_count);
}

std::string empty_table(const std::vector<FieldSpec>& specs, int year, int month, int day) {
  const std::size_t header_length = kHeaderSize + kDescriptorSize * specs.size() + 1;
  // The zero fill supplies the padding after short names and the bytes that are not set below.
  std::string bytes(header_length, '\0');
  std::span<char> all(bytes);
  all[kVersionOffset] = static_cast<char>(kVersion);
  // One part out of range resets both: month 13 with day 5 is stored as month 1, day 1.
  const bool date_ok = month >= 1 && static_cast<std::size_t>(month) <= kMonthsPerYear && day >= 1 &&
                       static_cast<std::size_t>(day) <= kMaxDay;
  stamp(all, 0, year, date_ok ? month : 1, date_ok ? day : 1);
  write_u16(all, kHeaderLengthOffset, static_cast<std::uint16_t>(header_length));
  std::size_t record_length = 1;
  std::size_t at = kHeaderSize;
  for (const FieldSpec& s : specs) {
    const std::string name = upper(s.name);
    for (std::size_t i = 0; i < name.size() && i < kMaxNameLength; ++i) all[at + kFieldNameOffset + i] = name[i];
    all[at + kFieldTypeOffset] = kCharacterType;
    all[at + kFieldWidthOffset] = static_cast<char>(s.width);
    all[at + kFieldDecimalsOffset] = 0;
    record_length += s.width;
    at += kDescriptorSize;
  }
  write_u16(all, kRecordLengthOffset, static_cast<std::uint16_t>(record_length));
  all[at] = kHeaderTerminator;
  // The mark follows the header directly, as there are no records yet. It is shorter than any
  // record, so records_present does not count it.
  bytes += kEndOfFile;
  return bytes;
}

}  // namespace qv::dbf
