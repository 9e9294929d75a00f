// QV_SVDURABLE chooses the kind of the active server before its first poll; after it the kind
// stays what it was. Long data is split so that no blank of the text is taken for padding.
#include <gtest/gtest.h>

#include "qv/long_data.hpp"
#include "qv/records.hpp"
#include "test_runtime.hpp"

namespace qv {
namespace {

using test::TestRuntime;

TEST(DurableKind, ChosenBeforeTheFirstPollOnlyAndPerServer) {
  TestRuntime t;
  auto eval = [&](const std::string& text) { return t.rt.evaluate(text); };
  eval("QV_NEWSERVER('A', 'Slave', '')");
  const struct {
    const char* call;
    bool answer;
  } steps[] = {
      {"QV_SVDURABLE()", false},   {"QV_SVDURABLE(.T.)", true}, {"QV_SVDURABLE(.F.)", false},
      {"QV_SVDURABLE(.T.)", true}, {"QV_SVDURABLE('yes')", true},  // not a logical: only answers
  };
  for (const auto& s : steps) EXPECT_TRUE(eval(s.call).identical(s.answer)) << s.call;

  eval("QV_NEWSERVER('B', 'Slave', '')");
  EXPECT_TRUE(eval("QV_SVDURABLE()").identical(false));  // a kind of its own

  eval("QV_AS := 1");
  eval("QV_SERVERS[1][" + std::to_string(server::kFirstPoll) + "] := .F.");  // A has polled
  EXPECT_TRUE(eval("QV_SVDURABLE(.F.)").identical(true));
}

TEST(LongDataSplit, FullBlocksThenTheRestEachMarked) {
  struct Case {
    std::string text;
    std::size_t width;
    std::vector<std::pair<std::string, BlockPart>> want;
  };
  const Case cases[] = {
      {"short", 5, {{"short", BlockPart::Whole}}},  // fits: one plain block
      {"ab cd ef", 3, {{"ab ", BlockPart::First}, {"cd ", BlockPart::More}, {"ef", BlockPart::Last}}},
      {"abcdef", 3, {{"abc", BlockPart::First}, {"def", BlockPart::Last}}},
  };
  for (const Case& c : cases) {
    std::vector<std::pair<std::string, BlockPart>> got;
    for (const LongDataBlock& b : split_long_data(c.text, c.width)) got.emplace_back(b.text, b.part);
    EXPECT_EQ(got, c.want) << c.text;
    for (const auto& [text, part] : got) EXPECT_EQ(block_part(part_marker(part)), part) << text;
  }
}

}  // namespace
}  // namespace qv
