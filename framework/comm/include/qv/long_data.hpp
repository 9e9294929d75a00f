#pragma once
// Long data: a text longer than one data block, sent as consecutive blocks of one connection
// whose reply field (QV_R5, otherwise "FALSE" on a data record) says FIRST, MORE or LAST. The
// receiver joins them in table order and delivers the whole text once its last block is in; a
// message cut short is never delivered. A one-block send stays exactly as it was.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

class Runtime;

// The longest text a long send takes; a longer one is refused before anything is written.
inline constexpr std::size_t kLongDataCeiling = 64 * 1024;

enum class BlockPart { Whole, First, More, Last };

// The part a data record carries, from its reply field; anything else is a whole block.
BlockPart block_part(std::string_view reply_field);
// What the sender writes into the reply field.
std::string_view part_marker(BlockPart part);

struct LongDataBlock {
  std::string text;
  BlockPart part = BlockPart::Whole;
};
// Every block but the last fills the field, so no blank of the text is taken for padding.
std::vector<LongDataBlock> split_long_data(std::string_view text, std::size_t block_width);

struct JoinedBlock {
  std::optional<std::string> whole;      // the message, trimmed as a data block is, once complete
  std::vector<std::int64_t> done_with;   // records of a message delivered or dropped just now
};

// Adds a block of a long message that arrived for `server` on `connection` in record `record`.
// A block out of turn (a MORE or LAST with no FIRST before it, a FIRST while another is still
// being joined) or a message over the ceiling drops what it belongs to, with a console line.
JoinedBlock join_block(Runtime& rt, std::int64_t server, std::int64_t connection, std::int64_t record,
                       BlockPart part, std::string_view raw_field);
// The oldest record of a message the server is still joining, so a saved position stays behind it.
std::optional<std::int64_t> oldest_record_being_joined(Runtime& rt, std::int64_t server);

}  // namespace qv
