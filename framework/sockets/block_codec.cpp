/*
 * Turns bytes into text blocks of limited width and back, writing a byte as an escape character
 * and two hex digits where it could be lost at a block's edge or mistaken for an escape. An escape
 * is never split between blocks, so each block decodes alone and the results join in order.
 */
#include "qv/block_codec.hpp"

#include <array>

namespace qv {

namespace {

constexpr std::string_view kHexDigits = "0123456789ABCDEF";
constexpr unsigned kNibbleBits = 4;
constexpr unsigned kNibbleMask = 0x0F;
constexpr int kNoDigit = -1;
constexpr int kFirstLetterValue = 10;

bool trimmed_at_start(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

void append_escaped(std::string& out, char c) {
  // Unsigned, so that bytes from 0x80 up do not give a negative index into the digits.
  const auto byte = static_cast<unsigned char>(c);
  out += kEscape;
  out += kHexDigits[byte >> kNibbleBits];
  out += kHexDigits[byte & kNibbleMask];
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + kFirstLetterValue;
  if (c >= 'a' && c <= 'f') return c - 'a' + kFirstLetterValue;
  return kNoDigit;
}

}  // namespace

// Empty input gives no blocks. block_width must be at least kEscapedLength, because the loop
// advances only when a byte fits.
std::vector<std::string> encode_blocks(std::string_view bytes, std::size_t block_width) {
  std::vector<std::string> blocks;
  std::size_t i = 0;
  while (i < bytes.size()) {
    std::string block;
    // Escape-free bytes are taken while at least one escape's room is left, so the block's last
    // byte can still be written escaped when it turns out to be a blank.
    while (i < bytes.size()) {
      const char c = bytes[i];
      const bool first = block.empty();
      // With width 10 and three-character escapes, a block of 4 goes on (4 + 6 = 10) and one of 5
      // takes its last byte (5 + 6 = 11). From 4 it grows to 7 at most, which still leaves room
      // for one escape.
      const bool last = i + 1 == bytes.size() || block.size() + kEscapedLength * 2 > block_width;
      const bool escape = c == kEscape || (first && trimmed_at_start(c)) || (last && c == ' ');
      const std::size_t cost = escape ? kEscapedLength : 1;
      if (block.size() + cost > block_width) break;
      if (escape)
        append_escaped(block, c);
      else
        block += c;
      ++i;
      if (last) break;
    }
    blocks.push_back(std::move(block));
  }
  return blocks;
}

std::string escape_trailing_blanks(std::string_view bytes, std::size_t field_width) {
  std::size_t kept = bytes.size();
  while (kept > 0 && bytes[kept - 1] == ' ') --kept;
  const std::size_t blanks = bytes.size() - kept;
  // Either all trailing blanks are escaped or none. In a field of 10, "ab" with two blanks needs 2
  // + 6 = 8 and is escaped; with three it needs 11 and stays as it is.
  if (blanks == 0 || kept + blanks * kEscapedLength > field_width) return std::string(bytes);
  std::string out(bytes.substr(0, kept));
  for (std::size_t i = 0; i < blanks; ++i) append_escaped(out, ' ');
  return out;
}

std::string decode_block(std::string_view block) {
  std::string bytes;
  bytes.reserve(block.size());
  for (std::size_t i = 0; i < block.size(); ++i) {
    // An escape character without two hex digits after it is kept as an ordinary byte.
    if (block[i] == kEscape && i + 2 < block.size() && hex_value(block[i + 1]) != kNoDigit &&
        hex_value(block[i + 2]) != kNoDigit) {
      bytes += static_cast<char>((hex_value(block[i + 1]) << kNibbleBits) | hex_value(block[i + 2]));
      i += 2;
      continue;
    }
    bytes += block[i];
  }
  return bytes;
}

}  // namespace qv
