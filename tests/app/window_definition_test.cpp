// The main resistance: the kit calls, their positional arguments and the generated lines.
#include <gtest/gtest.h>

#include "movie_fixture.hpp"

namespace qv::test {
namespace {

// The position is one-based, as in the kit's argument list, so position 1 is args[0].
struct Expected {
  std::size_t pos;
  Value value;
};

// Two arrays match when their sizes agree and their elements match at every depth, so {0, 0, 0}
// built here equals one built by the program. Everything else, an array against a non-array
// included, is left to identical.
bool same(const Value& actual, const Value& expected) {
  if (expected.is_array() && actual.is_array()) {
    const Array& a = *actual.array();
    const Array& e = *expected.array();
    if (a.size() != e.size()) return false;
    // Array::at counts from 1, unlike the vectors in this file.
    for (std::size_t i = 1; i <= a.size(); ++i)
      if (!same(a.at(i), e.at(i))) return false;
    return true;
  }
  return actual.identical(expected);
}

// Every position not listed must be nil.
void expect_arguments(const RecordedCall& call, std::size_t count, const std::vector<Expected>& listed) {
  // A failed assertion leaves only this helper, not the calling test. It stops here because the
  // indexing below relies on the size.
  ASSERT_EQ(call.args.size(), count) << call.name;
  // One extra element lets a one-based position index the vector directly; element 0 stays unused.
  std::vector<bool> checked(count + 1, false);
  for (const Expected& e : listed) {
    EXPECT_TRUE(same(call.args[e.pos - 1], e.value)) << call.name << " argument " << e.pos;
    checked[e.pos] = true;
  }
  for (std::size_t pos = 1; pos <= count; ++pos) {
    // An unlisted closure passes as well as nil, since a closure has no value to compare with. A
    // test that requires one must assert it itself.
    if (checked[pos] || call.args[pos - 1].is_closure()) continue;
    EXPECT_TRUE(call.args[pos - 1].is_nil()) << call.name << " argument " << pos << " should be nil";
  }
}

class MainResistance : public MovieFixture {};

TEST_F(MainResistance, DefinesTheWindowWithFiftyTwoArguments) {
  start();
  const auto defs = kit.calls_of("_DEFINEWINDOW");
  ASSERT_EQ(defs.size(), 1u);
  // Positions 12 and 13 must each hold a two-element array of nils, which differs from a plain nil
  // in those places.
  const Value two_nils(Array::of_size(2));
  expect_arguments(*defs[0], 52,
                   {{1, "win1"},     {2, "Movie Sample"},  {3, 10},     {4, 10},    {5, 636},      {6, 400},
                    {7, true},       {8, true},            {9, true},   {10, false}, {11, false},   {12, two_nils},
                    {13, two_nils},  {20, Value(record({0, 0, 0}))},    {22, false}, {23, false},   {24, true},
                    {25, "TELXICON"}, {26, false},         {42, false}, {46, false}, {51, false},   {52, false}});
}

TEST_F(MainResistance, DefinesFiveOwnerButtonsInCreationOrder) {
  struct Button {
    const char* name;
    const char* caption;
    int left, width;
  };
  const std::vector<Button> buttons{{"btnPlay", "[2] Play", 130, 100},
                                    {"btnPause", "[3] Pause", 250, 98},
                                    {"btnOpen", "[1] Open", 10, 100},
                                    {"btnResume", "[4] Resume", 368, 110},
                                    {"btnClose", "[5] Close", 498, 100}};
  start();
  const auto defs = kit.calls_of("_DEFINEOWNERBUTTON");
  ASSERT_EQ(defs.size(), buttons.size());
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    const Button& b = buttons[i];
    // Index 5 is position 6. It is asserted here because expect_arguments would also accept nil
    // there.
    EXPECT_TRUE(defs[i]->args[5].is_closure()) << b.name;
    // Only the name, left edge, caption and width differ between buttons; the other listed values
    // are shared by all five.
    expect_arguments(*defs[i], 33,
                     {{1, b.name},  {3, b.left},   {4, 10},      {5, b.caption}, {7, b.width},  {8, 33},
                      {10, ""},     {13, false},   {14, false},  {16, false},    {17, false},   {18, false},
                      {20, "arial"}, {21, 14},     {22, false},  {23, false},    {24, false},   {25, false},
                      {26, false},  {27, false},   {28, false},  {30, Value(record({0, 128, 64}))},
                      {31, false},  {32, false},   {33, false}});
  }
}

TEST_F(MainResistance, RecordsTheGeneratedLineOfEachKitCall) {
  struct Line {
    const char* call;
    // Zero-based among the calls of the same name, so nth 4 is the fifth button.
    std::size_t nth;
    int line;
  };
  const std::vector<Line> lines{{"_DEFINEWINDOW", 0, 64},      {"_DEFINEOWNERBUTTON", 0, 72},
                                {"_DEFINEOWNERBUTTON", 1, 79}, {"_DEFINEOWNERBUTTON", 2, 86},
                                {"_DEFINEOWNERBUTTON", 3, 93}, {"_DEFINEOWNERBUTTON", 4, 100},
                                {"_ENDWINDOW", 0, 101},        {"_ACTIVATEWINDOW", 0, 103}};
  start();
  for (const Line& l : lines) {
    const auto calls = kit.calls_of(l.call);
    // Guards the index below: nth 4 needs at least five recorded calls.
    ASSERT_GT(calls.size(), l.nth) << l.call;
    const std::vector<Frame>& frames = calls[l.nth]->frames;
    // The innermost frame comes first: the resistance with the line of the kit call, then MAIN,
    // whose line is not checked.
    ASSERT_EQ(frames.size(), 2u) << l.call;
    EXPECT_EQ(frames[0], (Frame{"R8555908324_1", l.line})) << l.call << " #" << l.nth;
    EXPECT_EQ(frames[1].name, "MAIN");
  }
}

TEST_F(MainResistance, ActivatesTheWindowAndWaits) {
  start();
  const auto activations = kit.calls_of("_ACTIVATEWINDOW");
  ASSERT_EQ(activations.size(), 1u);
  ASSERT_EQ(activations[0]->args.size(), 2u);
  // The window name arrives wrapped in a one-element array, not as a plain string.
  EXPECT_TRUE(same(activations[0]->args[0], Value(record({"win1"}))));
  EXPECT_TRUE(activations[0]->args[1].identical(Value(false)));
}

}  // namespace
}  // namespace qv::test
