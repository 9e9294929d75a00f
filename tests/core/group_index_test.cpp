#include <gtest/gtest.h>

#include "qv/group_index.hpp"

namespace qv {
namespace {

// Rows keyed by (server, circuit): groups interleaved the way declarations of several servers leave them.
ArrayRef table_of(std::initializer_list<std::pair<int, int>> keys) {
  ArrayRef t = Array::make();
  for (const auto& [server, circuit] : keys) t->push(record({server, circuit, "row"}));
  return t;
}

constexpr GroupIndex::Key kGroup{1, 7, 0};

TEST(GroupIndexCursor, AnswersAsTheIndexForEveryStartingPosition) {
  GroupIndex index({1, 2});
  ArrayRef t = table_of({{1, 7}, {2, 7}, {1, 7}, {1, 8}, {1, 7}, {2, 7}, {1, 7}});
  for (std::size_t from = 0; from <= t->size() + 1; ++from) {
    GroupIndex::Cursor forward(index), backward(index);
    // A walk from `from` in each direction, step by step as the fire loop walks.
    for (std::size_t r = from; r >= 1 && r <= t->size() + 1;) {
      const std::size_t expected = index.next(t, kGroup, r);
      ASSERT_EQ(forward.next(t, kGroup, r), expected) << "from " << from << " at " << r;
      if (expected == 0) break;
      r = expected + 1;
    }
    for (std::size_t r = from; r >= 1;) {
      const std::size_t expected = index.previous(t, kGroup, r);
      ASSERT_EQ(backward.previous(t, kGroup, r), expected) << "from " << from << " at " << r;
      if (expected == 0) break;
      r = expected - 1;
    }
  }
}

TEST(GroupIndexCursor, SeesEditsOfTheTableAndOfItsRows) {
  GroupIndex index({1, 2});
  ArrayRef t = table_of({{1, 7}, {1, 7}, {1, 7}});
  GroupIndex::Cursor cursor(index);
  EXPECT_EQ(cursor.next(t, kGroup, 1), 1u);
  t->at(2).array()->set(2, 8);  // row 2 leaves the group
  EXPECT_EQ(cursor.next(t, kGroup, 2), 3u);
  t->insert(3, record({1, 7, "new"}));  // a row enters before the old row 3
  EXPECT_EQ(cursor.next(t, kGroup, 3), 3u);
  EXPECT_EQ(cursor.next(t, kGroup, 4), 4u);
  EXPECT_EQ(cursor.next(t, kGroup, 5), 0u);
  // Another key starts a new walk; another table too.
  EXPECT_EQ(cursor.next(t, {1, 8, 0}, 1), 2u);
  ArrayRef other = table_of({{2, 2}, {1, 7}});
  EXPECT_EQ(cursor.next(other, kGroup, 1), 2u);
}

TEST(GroupIndexCursor, NoticesARebuildByAnotherWalker) {
  GroupIndex index({1, 2});
  ArrayRef t = table_of({{1, 7}, {1, 7}, {1, 7}});
  GroupIndex::Cursor outer(index);
  EXPECT_EQ(outer.next(t, kGroup, 1), 1u);
  // A nested walk (a resistance running another loop) meets the edit first and rebuilds: the
  // index is current again, but the positions the outer walk held are gone.
  t->at(2).array()->set(1, 2);
  GroupIndex::Cursor inner(index);
  EXPECT_EQ(inner.next(t, kGroup, 1), 1u);
  EXPECT_EQ(outer.next(t, kGroup, 2), 3u);
  EXPECT_EQ(outer.previous(t, kGroup, 2), 1u);
}

}  // namespace
}  // namespace qv
