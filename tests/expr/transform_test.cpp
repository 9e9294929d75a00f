/*
 * Pins down what TRANSFORM returns for text, numbers, dates and logicals under different pictures,
 * and which arguments it refuses. The rows are whole expressions evaluated in a fresh runtime, so
 * parsing, the built-in and the display text are exercised together. Accepted rows compare the
 * shown text exactly, blanks included; refused rows compare the complete error message.
 */
#include <gtest/gtest.h>

#include "expr_runtime.hpp"

namespace qv {
namespace {

using test::BadCall;
using test::Case;
using test::ExprRuntime;


class Transform : public ::testing::TestWithParam<Case> {};

TEST_P(Transform, Shows) {
  ExprRuntime t;
  EXPECT_EQ(t.shown(GetParam().text), GetParam().shown) << GetParam().text;
}

// Without @R a literal in the picture uses up a character: in '5551234' under 999-9999 the dash
// replaces the 1, and the last position stays blank. With @R literals are inserted and no
// character is lost to them. The appended '|' makes trailing blanks visible.
INSTANTIATE_TEST_SUITE_P(
    Texts, Transform,
    ::testing::Values(Case{"TRANSFORM('abc', '')", "abc"}, Case{"TRANSFORM('abc', '@!')", "ABC"},
                      Case{"TRANSFORM('aBc-é', '@!')", "ABC-é"}, Case{"TRANSFORM('abcd', '!XX')", "Abc"},
                      Case{"TRANSFORM('ab', 'XXXX') + '|'", "ab  |"}, Case{"TRANSFORM('abc', '@! XX')", "AB"},
                      Case{"TRANSFORM('5551234', '@R 999-9999')", "555-1234"},
                      Case{"TRANSFORM('5551234', '999-9999')", "555-234 "},
                      Case{"TRANSFORM('hello', '@R (XX) XXX')", "(he) llo"},
                      Case{"TRANSFORM('abcdef', '@R! AA-AA')", "AB-CD"}, Case{"TRANSFORM('ab', '@r !-!')", "A-B"}));

// Rounding comes before the fit test: 99.996 becomes 100.00, too wide for 99.99, so stars fill the
// digit positions and the point stays. The sign needs room too: -123 fits 9,999 by taking the
// comma's unused place, but -1234 does not fit. For -0.5 the sign displaces the leading zero, and
// -0.001 rounds to zero and loses its sign. Without a template the result is ten wide.
INSTANTIATE_TEST_SUITE_P(
    Numbers, Transform,
    ::testing::Values(Case{"TRANSFORM(1234.567, '9,999.99')", "1,234.57"},
                      Case{"TRANSFORM(12.5, '9,999.99')", "   12.50"}, Case{"TRANSFORM(-12.5, '9,999.99')", "  -12.50"},
                      Case{"TRANSFORM(-123, '9,999')", " -123"}, Case{"TRANSFORM(1000000, '9,999,999')", "1,000,000"},
                      Case{"TRANSFORM(1234, '###,###')", "  1,234"}, Case{"TRANSFORM(42, '99999')", "   42"},
                      Case{"TRANSFORM(-5, '999')", " -5"}, Case{"TRANSFORM(0, '999')", "  0"},
                      Case{"TRANSFORM(0.5, '9.99')", "0.50"}, Case{"TRANSFORM(0.5, '.99')", ".50"},
                      Case{"TRANSFORM(-0.5, '9.99')", "-.50"}, Case{"TRANSFORM(-0.001, '9.99')", "0.00"},
                      Case{"TRANSFORM(2.675, '9.99')", "2.68"}, Case{"TRANSFORM(2.5, '9')", "3"},
                      Case{"TRANSFORM(42, '$999')", "$ 42"}, Case{"TRANSFORM(1234567, '999,999')", "*******"},
                      Case{"TRANSFORM(12345.6, '999.99')", "***.**"}, Case{"TRANSFORM(-1234, '9,999')", "*****"},
                      Case{"TRANSFORM(99.996, '99.99')", "**.**"}, Case{"TRANSFORM(1234.5, '@E 9,999.99')", "1.234,50"},
                      Case{"TRANSFORM(0, '@Z 999.99') + '|'", "      |"}, Case{"TRANSFORM(5, '@Z 999')", "  5"},
                      Case{"TRANSFORM(42, '')", "        42"}, Case{"TRANSFORM(1.5, '@E')", "       1,5"},
                      Case{"TRANSFORM(0, '@Z') + '|'", "          |"}, Case{"TRANSFORM(0.0, '@Z 9.9') + '|'", "   |"}));

// An empty date still fills ten positions, the width of 2024-03-01. For logicals the picture picks
// the letters: Y in either case gives Y or N, while L or an empty picture gives T or F.
INSTANTIATE_TEST_SUITE_P(
    OtherKinds, Transform,
    ::testing::Values(Case{"TRANSFORM(STOD('20240301'), '')", "2024-03-01"},
                      Case{"TRANSFORM(STOD(''), '@!') + '|'", "          |"}, Case{"TRANSFORM(.T., '')", "T"},
                      Case{"TRANSFORM(.F., '')", "F"}, Case{"TRANSFORM(.F., 'Y')", "N"},
                      Case{"TRANSFORM(.T., 'y')", "Y"},
                      Case{"TRANSFORM(.F., 'L')", "F"}));


class TransformRejects : public ::testing::TestWithParam<BadCall> {};

TEST_P(TransformRejects, WithAnArgumentError) {
  ExprRuntime t;
  EXPECT_EQ(error_message(t.error_of(GetParam().text)), GetParam().message);
}

// A value of an unsupported kind, a missing picture and a picture that is not text all end in the
// same argument error.
INSTANTIATE_TEST_SUITE_P(
    Types, TransformRejects,
    ::testing::Values(BadCall{"TRANSFORM(NIL, '')", "Error BASE/1122  Argument error: TRANSFORM"},
                      BadCall{"TRANSFORM({}, '')", "Error BASE/1122  Argument error: TRANSFORM"},
                      BadCall{"TRANSFORM({|| 1}, '@!')", "Error BASE/1122  Argument error: TRANSFORM"},
                      BadCall{"TRANSFORM(1)", "Error BASE/1122  Argument error: TRANSFORM"},
                      BadCall{"TRANSFORM(1, 2)", "Error BASE/1122  Argument error: TRANSFORM"}));

}  // namespace
}  // namespace qv
