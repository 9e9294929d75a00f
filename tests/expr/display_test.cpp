/*
 * Checks the text form of each kind of value by calling display_text directly, with no runtime or
 * evaluator involved. Values are built in C++, so a failure here points at display and not at
 * parsing.
 */
#include <gtest/gtest.h>

#include "qv/display.hpp"

namespace qv {
namespace {

struct Case {
  Value value;
  std::string_view shown;
};

class Display : public ::testing::TestWithParam<Case> {};

TEST_P(Display, Shows) { EXPECT_EQ(display_text(GetParam().value), GetParam().shown); }

// The null first member is enough because these cases only show the block and never call it. The
// result is "{|| ... }" whatever the source text says.
Value closure() { return Value(std::make_shared<const Closure>(Closure{nullptr, "{|x| x}"})); }

// Strings are shown bare on their own but quoted inside an array: "a" becomes \"a\" there.
INSTANTIATE_TEST_SUITE_P(
    Values, Display,
    ::testing::Values(Case{Value(), "NIL"}, Case{Value(true), ".T."}, Case{Value(false), ".F."}, Case{Value(-3), "-3"},
                      Case{Value(0), "0"}, Case{Value(128), "128"}, Case{Value(2.0), "2"}, Case{Value(1.5), "1.5"},
                      Case{Value(0.1), "0.1"}, Case{Value(-0.25), "-0.25"}, Case{Value("as is "), "as is "},
                      Case{Value(""), ""}, Case{Value(Date{}), "          "}, Case{Value(Date{1}), "1970-01-02"},
                      Case{Value(Date{10957}), "2000-01-01"}, Case{Value(Date{19782}), "2024-02-29"},
                      Case{Value(Date{-1}), "1969-12-31"}, Case{Value(record({})), "{}"},
                      Case{Value(record({1, "a", Value(), Value(record({"b", false}))})), "{1, \"a\", NIL, {\"b\", .F.}}"},
                      Case{closure(), "{|| ... }"}, Case{Value(record({closure()})), "{{|| ... }}"}));

TEST(Display, ShowsAnArrayThatContainsItselfOnce) {
  ArrayRef a = record({1});
  a->push(Value(a));
  EXPECT_EQ(display_text(Value(a)), "{1, {...}}");
  a->set(2, Value());  // break the cycle so the array is freed
}

}  // namespace
}  // namespace qv
