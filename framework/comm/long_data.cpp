// Long data: splitting on the sending side, joining on the receiving side.
#include "qv/long_data.hpp"

#include <map>
#include <utility>

#include "qv/runtime.hpp"
#include "qv/text.hpp"

namespace qv {

namespace {

constexpr std::string_view kFirstMarker = "FIRST";
constexpr std::string_view kMoreMarker = "MORE";
constexpr std::string_view kLastMarker = "LAST";

// Blocks are kept as read, padding included. Records are added in arrival order, so the front one
// is the oldest.
struct Joining {
  std::string text;
  std::vector<std::int64_t> records;
};

// One message at most per server and connection, each under the ceiling: bounded by the
// connections a server holds.
struct LongMessages {
  std::map<std::pair<std::int64_t, std::int64_t>, Joining> joining;
};

}  // namespace

// The marker must match exactly once trimmed, including case; "FALSE", an empty field or any other
// text gives Whole.
BlockPart block_part(std::string_view reply_field) {
  const std::string_view marker = trim(reply_field);
  if (marker == kFirstMarker) return BlockPart::First;
  if (marker == kMoreMarker) return BlockPart::More;
  if (marker == kLastMarker) return BlockPart::Last;
  return BlockPart::Whole;
}

std::string_view part_marker(BlockPart part) {
  switch (part) {
    case BlockPart::First: return kFirstMarker;
    case BlockPart::More: return kMoreMarker;
    case BlockPart::Last: return kLastMarker;
    case BlockPart::Whole: break;
  }
  return "FALSE";
}

std::vector<LongDataBlock> split_long_data(std::string_view text, std::size_t block_width) {
  // A zero width has to leave here, since the loop below would never advance.
  if (text.size() <= block_width || block_width == 0) return {{std::string(text), BlockPart::Whole}};
  std::vector<LongDataBlock> blocks;
  // With 25 bytes and a width of 10, the blocks hold 10, 10 and 5 bytes, marked First, More, Last.
  for (std::size_t at = 0; at < text.size(); at += block_width)
    blocks.push_back({std::string(text.substr(at, block_width)), blocks.empty() ? BlockPart::First : BlockPart::More});
  // The text is longer than one block here, so there are at least two and this never overwrites
  // First.
  blocks.back().part = BlockPart::Last;
  return blocks;
}

JoinedBlock join_block(Runtime& rt, std::int64_t server, std::int64_t connection, std::int64_t record,
                       BlockPart part, std::string_view raw_field) {
  auto& joining = rt.service<LongMessages>().joining;
  const auto key = std::make_pair(server, connection);
  JoinedBlock out;
  // Erases the entry, so a reference to it is dead afterwards; its records go to the caller
  // through done_with.
  auto drop = [&](std::string_view why) {
    rt.console().write_line("Long data on connection " + std::to_string(connection) + " dropped: " + std::string(why));
    if (const auto found = joining.find(key); found != joining.end()) {
      out.done_with = std::move(found->second.records);
      joining.erase(found);
    }
  };
  // After a drop, done_with holds the old message's records only; this block's record stays with
  // the new message.
  if (part == BlockPart::First) {
    if (joining.contains(key)) drop("a new message began before its last block");
    joining[key].records.push_back(record);
    joining[key].text = std::string(raw_field);
    return out;
  }
  const auto found = joining.find(key);
  if (found == joining.end()) {
    rt.console().write_line("Long data on connection " + std::to_string(connection) +
                            " dropped: a block without its first one");
    // Nothing will complete this block, so its record is handed back at once. The remaining blocks
    // of a dropped message also end here.
    out.done_with.push_back(record);
    return out;
  }
  Joining& j = found->second;
  j.records.push_back(record);
  // Added untrimmed, because blanks at a block's edge may belong to the text.
  j.text += raw_field;
  // The last block comes padded to the field's width.
  if (j.text.size() > kLongDataCeiling + raw_field.size()) {
    drop("longer than " + std::to_string(kLongDataCeiling) + " bytes");
    return out;
  }
  // Both results stay empty while the message is incomplete, so a durable server holds none of its
  // records for marking yet.
  if (part != BlockPart::Last) return out;
  out.whole = std::string(trim(j.text));
  // Must come before the erase, as j refers into the map.
  out.done_with = std::move(j.records);
  joining.erase(found);
  return out;
}

// Looks through the joinings of all connections but counts only this server's; empty when it has
// none under way.
std::optional<std::int64_t> oldest_record_being_joined(Runtime& rt, std::int64_t server) {
  std::optional<std::int64_t> oldest;
  for (const auto& [key, j] : rt.service<LongMessages>().joining)
    if (key.first == server && !j.records.empty() && (!oldest || j.records.front() < *oldest)) oldest = j.records.front();
  return oldest;
}

}  // namespace qv
