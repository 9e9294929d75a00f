#pragma once
// How network bytes travel in data blocks between the socket class and the gateway "TCPIP". A
// block is read back trimmed (leading blanks, tabs,
// carriage returns and line feeds, trailing blanks), so the bytes that trimming would take are
// written as an escape: DLE (0x10) and two upper-case hex digits. Only these are escaped: a
// block's first byte when it is one of the four, its last byte when it is a blank, and DLE
// itself. Every other byte, NUL and 0x80-0xFF included, travels as it is, so printable text
// arrives unchanged. Each block decodes on its own; a DLE not followed by two hex digits is
// taken as it is.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

inline constexpr char kEscape = 0x10;
inline constexpr std::size_t kEscapedLength = 3;

// Splits the bytes into blocks whose encoded form is at most `block_width` long (at least
// kEscapedLength); no escape is ever cut.
std::vector<std::string> encode_blocks(std::string_view bytes, std::size_t block_width);
// One block as the bytes it stands for.
std::string decode_block(std::string_view block);
// What a program hands the gateway: a table field cannot tell trailing blanks from its padding,
// so they go as escapes, as far as the field's width allows. Everything else stays as written,
// so a block received from the gateway can be sent back as it is.
std::string escape_trailing_blanks(std::string_view bytes, std::size_t field_width);

}  // namespace qv
