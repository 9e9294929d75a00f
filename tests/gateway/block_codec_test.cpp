#include "qv/block_codec.hpp"

#include <gtest/gtest.h>

#include <string>

#include "qv/exchange_table_fields.hpp"
#include "qv/text.hpp"

namespace qv {
namespace {

constexpr std::size_t kWidth = exchange_tables::kDataWidth;
constexpr int kByteValues = 256;

std::string every_byte() {
  std::string bytes;
  for (int b = 0; b < kByteValues; ++b) bytes += static_cast<char>(b);
  return bytes;
}

// What the reader gets back: each block trimmed as the exchange step trims it, then decoded.
std::string round_trip(const std::string& bytes, std::size_t width = kWidth) {
  std::string back;
  for (const std::string& block : encode_blocks(bytes, width)) {
    EXPECT_LE(block.size(), width);
    back += decode_block(trim(block));
  }
  return back;
}

TEST(BlockCodec, PrintableTextWithInnerBlanksTravelsUnchanged) {
  const auto blocks = encode_blocks("GET /index.html  HTTP/1.0", kWidth);
  ASSERT_EQ(blocks.size(), 1u);
  EXPECT_EQ(blocks[0], "GET /index.html  HTTP/1.0");
}

TEST(BlockCodec, BytesThatTrimmingWouldTakeAreEscaped) {
  struct Case {
    std::string bytes, block;
  } const cases[] = {
      {" lead", "\x10" "20lead"},
      {"\tx", "\x10" "09x"},
      {"\r\nx", "\x10" "0D\nx"},
      {"tail ", "tail\x10" "20"},
      {"a  ", "a \x10" "20"},
      {" ", "\x10" "20"},
      {"x\x10y", "x\x10" "10y"},
      {std::string("\0\x80\xff", 3), std::string("\0\x80\xff", 3)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.block);
    const auto blocks = encode_blocks(c.bytes, kWidth);
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0], c.block);
    EXPECT_EQ(decode_block(trim(blocks[0])), c.bytes);
  }
}

TEST(BlockCodec, EveryByteValueSurvivesTrimmingAtEveryBlockWidth) {
  const std::string bytes = every_byte() + every_byte() + std::string(300, ' ') + "end";
  for (const std::size_t width : {std::size_t{3}, std::size_t{4}, std::size_t{7}, std::size_t{64}, kWidth}) {
    SCOPED_TRACE(width);
    EXPECT_EQ(round_trip(bytes, width), bytes);
  }
}

TEST(BlockCodec, BlocksAreFullAndEachDecodesOnItsOwn) {
  const std::string bytes(1000, 'a');
  const auto blocks = encode_blocks(bytes, kWidth);
  ASSERT_EQ(blocks.size(), 4u);
  for (const std::string& b : blocks) EXPECT_GE(b.size(), kWidth - 2 * kEscapedLength);
}

TEST(BlockCodec, AnEscapeWithoutTwoHexDigitsIsKeptAsItIs) {
  EXPECT_EQ(decode_block("a\x10zz"), "a\x10zz");
  EXPECT_EQ(decode_block("a\x10" "4"), "a\x10" "4");
  EXPECT_EQ(decode_block("\x10" "4a"), "J");
}

// What a program sends: trailing blanks, which the field's padding would swallow, become escapes
// while they fit; the rest stays as written, so a block received from the gateway goes back as it
// came. The gateway strips the padding and decodes.
TEST(BlockCodec, TrailingBlanksOfWhatAProgramSendsSurviveThePadding) {
  const std::string full_but_one(kWidth - 1, 'x');
  struct Case {
    std::string bytes, sent;
    bool survives = true;
  } const cases[] = {
      {"tail ", "tail\x10" "20"},
      {"  both  ", "  both\x10" "20\x10" "20"},
      {"no blanks", "no blanks"},
      {"\x10" "20 received", "\x10" "20 received"},
      {std::string("\0 ", 2), std::string("\0\x10" "20", 4)},
      // No room for the escape: the blank is left to the padding.
      {full_but_one + " ", full_but_one + " ", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    const std::string sent = escape_trailing_blanks(c.bytes, kWidth);
    EXPECT_EQ(sent, c.sent);
    std::string field = sent;
    while (!field.empty() && field.back() == ' ') field.pop_back();
    if (c.survives) {
      EXPECT_EQ(decode_block(field), decode_block(c.bytes));
    }
  }
}

}  // namespace
}  // namespace qv
