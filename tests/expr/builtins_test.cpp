/*
 * Evaluates small call texts against the runtime's built-in functions and compares what comes back
 * with literal answers. Two parameterised tests carry the bulk: one compares the printed form of a
 * result, the other the full message of the error a bad argument raises, and the tables under each
 * supply the texts. Plain tests cover what one text can't show, such as sharing between variables,
 * the state left after a failure, and the answer an error handler supplies. Each test builds its
 * own runtime, so variables a text assigns don't reach the next one.
 */
#include <gtest/gtest.h>

#include "expr_runtime.hpp"

namespace qv {
namespace {

using test::BadCall;
using test::Case;
using test::ExprRuntime;



// Fed by tables of call text and expected printed form. The fixture holds no state, and a new
// table needs a prefix of its own within this suite, which then shows in the name of a failing
// test.
class Builtin : public ::testing::TestWithParam<Case> {};

TEST_P(Builtin, Answers) {
  ExprRuntime t;
  // D and E must exist before the text is evaluated, as many rows name them. A Date holds a count
  // of days from 1970-01-01, so Date{1} prints as 1970-01-02.
  t.rt.variables().set("D", Value(Date{1}));
  // The default Date is the empty one: EMPTY(E) is .T., MAX(D, E) picks D, and as text it is ten
  // blanks, so PADL(E, 11, '*') adds a single star.
  t.rt.variables().set("E", Value(Date{}));
  // Texts print bare at the top level but quoted inside an array, so the tables expect ab for a
  // text and {1, "x"} for an array holding one. The call text is added to the failure output
  // because the parameter alone is hard to read there.
  EXPECT_EQ(t.shown(GetParam().text), GetParam().shown) << GetParam().text;
}

// Positions count from 1. A negative SUBSTR start counts from the end: -3 in 'hello' is the third
// letter, and two characters from there are "ll". Start 0 reads as 1, and a start past the end
// gives an empty text. Searching for an empty text answers 0, not 1. UPPER leaves é as it is. The
// added '|' makes trailing blanks, or their absence, visible in the expected text.
INSTANTIATE_TEST_SUITE_P(
    Text, Builtin,
    ::testing::Values(Case{"LEN('abc')", "3"}, Case{"LEN({1, 2})", "2"}, Case{"LEN('')", "0"},
                      Case{"UPPER('aBc-é')", "ABC-é"}, Case{"lower('AbC')", "abc"}, Case{"TRIM(' a  ')", " a"},
                      Case{"RTRIM('a  ') + '|'", "a|"}, Case{"LTRIM(CHR_FREE := '  a ')", "a "},
                      Case{"ALLTRIM('  a b  ')", "a b"}, Case{"SUBSTR('hello', 2)", "ello"},
                      Case{"SUBSTR('hello', 2, 3)", "ell"}, Case{"SUBSTR('hello', -3, 2)", "ll"},
                      Case{"SUBSTR('hello', 0, 2)", "he"}, Case{"SUBSTR('hello', 9)", ""},
                      Case{"SUBSTR('hello', 2, 0)", ""}, Case{"LEFT('hello', 2)", "he"},
                      Case{"LEFT('hi', 5)", "hi"}, Case{"RIGHT('hello', 3)", "llo"}, Case{"RIGHT('hi', -1)", ""},
                      Case{"AT('l', 'hello')", "3"}, Case{"AT('z', 'hello')", "0"}, Case{"AT('', 'hello')", "0"},
                      Case{"SPACE(3) + '|'", "   |"}, Case{"SPACE(-1)", ""}, Case{"REPLICATE('ab', 3)", "ababab"},
                      Case{"REPLICATE('ab', 0)", ""}));

// Without a width STR fills ten columns, yet an eleven-digit number is shown whole. With a width
// given, a number that doesn't fit becomes stars: 12345 in 3 columns is ***. Without decimals
// given but with a width, the number is rounded to a whole one, so 3.7 in 4 columns ends in 4. VAL
// reads the number at the front and ignores the rest, giving 0 if there is none. INT cuts toward
// zero, so -3.9 becomes -3, not -4.
INSTANTIATE_TEST_SUITE_P(
    Numbers, Builtin,
    ::testing::Values(Case{"STR(42)", "        42"}, Case{"STR(-3)", "        -3"}, Case{"STR(1.5)", "       1.5"},
                      Case{"STR(12345678901)", "12345678901"}, Case{"STR(42, 5)", "   42"},
                      Case{"STR(3.7, 4)", "   4"}, Case{"STR(3.14159, 6, 2)", "  3.14"}, Case{"STR(5, 6, 2)", "  5.00"},
                      Case{"STR(12345, 3)", "***"}, Case{"VAL('12')", "12"}, Case{"VAL('  3.5xyz')", "3.5"},
                      Case{"VAL('abc')", "0"}, Case{"VAL('-7')", "-7"}, Case{"INT(3.9)", "3"}, Case{"INT(-3.9)", "-3"},
                      Case{"INT(7)", "7"}, Case{"ABS(-4)", "4"}, Case{"ABS(-2.5)", "2.5"}, Case{"ABS(3)", "3"}));

// EMPTY judges an array by its length alone, so {0} is not empty though 0 is, and a block is not
// empty whatever it returns. Tabs count as blank in a text. 0.5 is not empty, which would fail if
// the number were cut to an integer first. SECONDS depends on the clock, so only its range within
// a day can be checked.
INSTANTIATE_TEST_SUITE_P(
    General, Builtin,
    ::testing::Values(Case{"VALTYPE('a')", "C"}, Case{"VALTYPE(1)", "N"}, Case{"VALTYPE(.T.)", "L"},
                      Case{"VALTYPE(D)", "D"}, Case{"VALTYPE({})", "A"}, Case{"VALTYPE({|| 1})", "B"},
                      Case{"VALTYPE(NIL)", "U"}, Case{"EMPTY(NIL)", ".T."}, Case{"EMPTY(0)", ".T."},
                      Case{"EMPTY(0.5)", ".F."}, Case{"EMPTY(' \t ')", ".T."}, Case{"EMPTY(' x')", ".F."},
                      Case{"EMPTY(.F.)", ".T."}, Case{"EMPTY(.T.)", ".F."}, Case{"EMPTY({})", ".T."},
                      Case{"EMPTY({0})", ".F."}, Case{"EMPTY(E)", ".T."}, Case{"EMPTY(D)", ".F."},
                      Case{"EMPTY({|| 1})", ".F."}, Case{"EVAL({|a, b| a - b}, 5, 2)", "3"},
                      Case{"SECONDS() >= 0 .AND. SECONDS() < 86400", ".T."}));

// AADD answers the added value, not the array. To see the array itself, the second row wraps the
// call in a block, whose value is that of its last expression, L. ASIZE does answer the array,
// padded with NIL when it grows.
INSTANTIATE_TEST_SUITE_P(
    Arrays, Builtin,
    ::testing::Values(Case{"AADD(L := {1}, 2)", "2"}, Case{"EVAL({|| AADD(L := {1}, 'x'), L})", "{1, \"x\"}"},
                      Case{"ASIZE({1, 2, 3}, 1)", "{1}"}, Case{"ASIZE({1}, 3)", "{1, NIL, NIL}"},
                      Case{"ACLONE({1, {2}})", "{1, {2}}"}));

// CHR wraps its number to a byte: 256 + 65 gives 'A' and -1 gives byte 255. ASC must read that
// byte as unsigned, or CHR(200) would come back as -56. The IS functions look at the first
// character only and answer .F. for an empty text. RAT gives the start of the last match, so 'ab'
// in 'abab' is at 3.
INSTANTIATE_TEST_SUITE_P(
    Characters, Builtin,
    ::testing::Values(Case{"CHR(65)", "A"}, Case{"CHR(256 + 65)", "A"}, Case{"ASC(CHR(-1))", "255"},
                      Case{"ASC(CHR(200))", "200"}, Case{"ASC('abc')", "97"}, Case{"ASC('')", "0"},
                      Case{"CHR(ASC('z'))", "z"}, Case{"ISDIGIT('7a')", ".T."}, Case{"ISDIGIT('a7')", ".F."},
                      Case{"ISDIGIT('')", ".F."}, Case{"ISALPHA('z1')", ".T."}, Case{"ISALPHA('1z')", ".F."},
                      Case{"ISALPHA('é')", ".F."}, Case{"ISUPPER('Ab')", ".T."}, Case{"ISUPPER('aB')", ".F."},
                      Case{"ISLOWER('aB')", ".T."}, Case{"ISLOWER('1a')", ".F."}, Case{"RAT('l', 'hello')", "4"},
                      Case{"RAT('ab', 'abab')", "3"}, Case{"RAT('z', 'hello')", "0"}, Case{"RAT('', 'hello')", "0"}));

// When PADC has an odd number of fill characters, the extra one goes right: 'ab' in 5 columns gets
// one star before and two after. All three functions keep the left end of a text that is too long,
// PADL included. Only the first character of the fill is used, and an empty fill means a blank.
// Numbers are turned into text without STR's leading blanks, so 42 filled with '0' gives 00042.
INSTANTIATE_TEST_SUITE_P(
    Padding, Builtin,
    ::testing::Values(Case{"PADL('ab', 5)", "   ab"}, Case{"PADR('ab', 5) + '|'", "ab   |"},
                      Case{"PADC('ab', 5, '*')", "*ab**"}, Case{"PADC('ab', 6, '-')", "--ab--"},
                      Case{"PADL('abcdef', 3)", "abc"}, Case{"PADR('abcdef', 3)", "abc"},
                      Case{"PADC('abcdef', 3)", "abc"},
                      Case{"PADR('abc', 0)", ""}, Case{"PADL('abc', -2)", ""}, Case{"PADL('ab', 4, 'xyz')", "xxab"},
                      Case{"PADL('ab', 4, '')", "  ab"}, Case{"PADL(42, 5, '0')", "00042"}, Case{"PADL(-7, 4)", "  -7"},
                      Case{"PADR(1.5, 5, '.')", "1.5.."}, Case{"PADR(D, 12, '*')", "1970-01-02**"},
                      Case{"PADL(E, 11, '*')", "*          "}));

// STRTRAN scans left to right, past what it has replaced: 'aaa' gives "ba", and replacing 'ab' by
// 'abab' ends instead of finding its own output. The last two arguments are the first occurrence
// to replace and how many, so 2, 1 changes only the second dash. STUFF clamps its numbers: a
// position past the end appends, 0 reads as 1, a negative count deletes nothing, and a count too
// large stops at the end.
INSTANTIATE_TEST_SUITE_P(
    Editing, Builtin,
    ::testing::Values(Case{"STRTRAN('a-b-c', '-')", "abc"}, Case{"STRTRAN('a-b-c', '-', '+')", "a+b+c"},
                      Case{"STRTRAN('a-b-c-d', '-', '+', 2)", "a-b+c+d"},
                      Case{"STRTRAN('a-b-c-d', '-', '+', 2, 1)", "a-b+c-d"},
                      Case{"STRTRAN('a-b-c', '-', '+', NIL, 1)", "a+b-c"},
                      Case{"STRTRAN('a-b', '-', '+', 1, 0)", "a-b"},
                      Case{"STRTRAN('a-b-c', '-', '+', 5)", "a-b-c"}, Case{"STRTRAN('aaaa', 'aa', 'b')", "bb"},
                      Case{"STRTRAN('aaa', 'aa', 'b')", "ba"}, Case{"STRTRAN('abab', 'ab', 'abab')", "abababab"},
                      Case{"STRTRAN('abc', '', 'x')", "abc"}, Case{"STRTRAN('abc', 'z', 'x')", "abc"},
                      Case{"STUFF('abcdef', 2, 3, 'XY')", "aXYef"}, Case{"STUFF('abc', 2, 0, '-')", "a-bc"},
                      Case{"STUFF('abc', 4, 0, 'd')", "abcd"}, Case{"STUFF('abc', 9, 5, 'd')", "abcd"},
                      Case{"STUFF('abc', 0, 1, 'X')", "Xbc"}, Case{"STUFF('abc', 2, 99, '')", "a"},
                      Case{"STUFF('abc', 2, -1, 'X')", "aXbc"}));

// Halves go away from zero and are judged on the decimal number as written. 1.005 is held in
// binary as slightly less, so plain scaling and rounding can give 1.00 where 1.01 is wanted. A
// result that rounds to zero loses its minus sign. The width is checked against the rounded
// number: 99.5 becomes 100 and overflows 2 columns. Decimals of 400 and -400 lie beyond the powers
// of ten a double can hold. STRZERO puts the sign before the zeros, as in -0042.
INSTANTIATE_TEST_SUITE_P(
    Rounding, Builtin,
    ::testing::Values(Case{"STR(2.5, 1)", "3"}, Case{"STR(-2.5, 2)", "-3"}, Case{"STR(2.675, 4, 2)", "2.68"},
                      Case{"STR(1.005, 4, 2)", "1.01"}, Case{"STR(0.125, 5, 2)", " 0.13"},
                      Case{"STR(9.995, 5, 2)", "10.00"},
                      Case{"STR(-0.4, 3)", "  0"}, Case{"STR(99.5, 2)", "**"}, Case{"ROUND(2.5, 0)", "3"},
                      Case{"ROUND(-2.5, 0)", "-3"}, Case{"ROUND(2.4, 0)", "2"}, Case{"ROUND(1.005, 2)", "1.01"},
                      Case{"ROUND(2.675, 2)", "2.68"}, Case{"ROUND(1234.5678, 2)", "1234.57"},
                      Case{"ROUND(1234.5678, -2)", "1200"}, Case{"ROUND(1250, -2)", "1300"},
                      Case{"ROUND(-1250, -2)", "-1300"}, Case{"ROUND(49, -2)", "0"}, Case{"ROUND(999.5, 0)", "1000"},
                      Case{"ROUND(-0.001, 2)", "0"}, Case{"ROUND(7, 2)", "7"}, Case{"ROUND(0.1 + 0.2, 2)", "0.3"},
                      Case{"ROUND(123456789012345678, -1)", "123456789012345680"}, Case{"ROUND(1.5, 400)", "1.5"},
                      Case{"ROUND(1.5, -400)", "0"}, Case{"STRZERO(42, 5)", "00042"}, Case{"STRZERO(-42, 5)", "-0042"},
                      Case{"STRZERO(3.14159, 6, 2)", "003.14"}, Case{"STRZERO(5)", "0000000005"},
                      Case{"STRZERO(0, 3)", "000"}, Case{"STRZERO(12345, 5)", "12345"},
                      Case{"STRZERO(123456, 3)", "***"}));

// MOD takes the sign of the divisor, unlike % in C++: -7 and 3 give -7 + 9 = 2, and 7 and -3 give
// 7 - 9 = -2. The smallest 64-bit integer with -1 has its own row because that division overflows
// in C++; it is written as a subtraction since its positive digits don't fit the type. SQRT of a
// negative number answers 0 instead of raising an error.
INSTANTIATE_TEST_SUITE_P(
    Math, Builtin,
    ::testing::Values(Case{"MOD(7, 3)", "1"}, Case{"MOD(-7, 3)", "2"}, Case{"MOD(7, -3)", "-2"},
                      Case{"MOD(-7, -3)", "-1"},
                      Case{"MOD(6, 3)", "0"}, Case{"MOD(-6, 3)", "0"}, Case{"MOD(7.5, 2)", "1.5"},
                      Case{"MOD(-7.5, 2)", "0.5"}, Case{"MOD(5.5, -2)", "-0.5"},
                      Case{"MOD(-9223372036854775807 - 1, -1)", "0"}, Case{"MAX(1, 2)", "2"}, Case{"MAX(2, 1.5)", "2"},
                      Case{"MAX(-1, -2)", "-1"}, Case{"MAX(1, 1.0)", "1"}, Case{"MIN(1, 2)", "1"},
                      Case{"MIN(2.5, 2)", "2"},
                      Case{"MAX(D, E)", "1970-01-02"}, Case{"MIN(D, D + 1)", "1970-01-02"},
                      Case{"MAX(D, D + 1)", "1970-01-03"}, Case{"SQRT(16)", "4"}, Case{"SQRT(2)", "1.4142135623730951"},
                      Case{"SQRT(0)", "0"}, Case{"SQRT(-4)", "0"}, Case{"EXP(0)", "1"},
                      Case{"EXP(1)", "2.718281828459045"},
                      Case{"LOG(1)", "0"}, Case{"LOG(EXP(2))", "2"}, Case{"ROUND(LOG(10), 4)", "2.3026"}));

// The rows of ARRAY(2, 2) must be separate arrays, so setting A[1][1] leaves A[2] alone. ADEL and
// AINS keep the length: one ends in NIL, the other drops the last element, and a position outside
// the array changes nothing. AFILL and ACOPY stop at the end of the array. The last row copies an
// array onto itself one place along: {1, 2, 3, 4} must become {1, 1, 2, 3}, while a plain
// front-to-back copy would spread the 1 to every place.
INSTANTIATE_TEST_SUITE_P(
    ArrayShapes, Builtin,
    ::testing::Values(Case{"ARRAY(3)", "{NIL, NIL, NIL}"}, Case{"ARRAY(2, 2)", "{{NIL, NIL}, {NIL, NIL}}"},
                      Case{"ARRAY(0)", "{}"}, Case{"ARRAY(2, 0)", "{{}, {}}"}, Case{"ARRAY(0, 5)", "{}"},
                      Case{"ARRAY(1, 2, 1)", "{{{NIL}, {NIL}}}"},
                      Case{"EVAL({|| A := ARRAY(2, 2), A[1][1] := 'x', A})", "{{\"x\", NIL}, {NIL, NIL}}"},
                      Case{"ATAIL({1, 2, 3})", "3"}, Case{"ATAIL({})", "NIL"},
                      Case{"ADEL({1, 2, 3}, 2)", "{1, 3, NIL}"},
                      Case{"ADEL({1, 2, 3}, 3)", "{1, 2, NIL}"}, Case{"ADEL({1, 2}, 5)", "{1, 2}"},
                      Case{"ADEL({1, 2}, 0)", "{1, 2}"}, Case{"ADEL({}, 1)", "{}"},
                      Case{"AINS({1, 2, 3}, 2)", "{1, NIL, 2}"},
                      Case{"AINS({1, 2, 3}, 1)", "{NIL, 1, 2}"}, Case{"AINS({1, 2, 3}, 3)", "{1, 2, NIL}"},
                      Case{"AINS({1, 2}, 0)", "{1, 2}"}, Case{"AFILL(ARRAY(3), 0)", "{0, 0, 0}"},
                      Case{"AFILL({1, 2, 3, 4}, 'x', 2, 2)", "{1, \"x\", \"x\", 4}"},
                      Case{"AFILL({1, 2}, 9, 2, 5)", "{1, 9}"},
                      Case{"AFILL({1, 2}, 9, 3)", "{1, 2}"}, Case{"AFILL({1, 2}, 9, 0)", "{9, 9}"},
                      Case{"AFILL({1, 2}, 9, 1, 0)", "{1, 2}"}, Case{"ACOPY({1, 2, 3}, ARRAY(2))", "{1, 2}"},
                      Case{"ACOPY({1, 2, 3}, ARRAY(4), 2)", "{2, 3, NIL, NIL}"},
                      Case{"ACOPY({1, 2, 3}, ARRAY(4), 1, 2, 3)", "{NIL, NIL, 1, 2}"},
                      Case{"ACOPY({1, 2, 3}, {7, 8}, 1, 3, 2)", "{7, 1}"},
                      Case{"ACOPY({1, 2}, {7, 8}, 1, 2, 5)", "{7, 8}"},
                      Case{"ACOPY({1, 2}, {7, 8}, 3)", "{7, 8}"},
                      Case{"EVAL({|| A := {1, 2, 3, 4}, ACOPY(A, A, 1, 3, 2), A})", "{1, 1, 2, 3}"}));

// ASCAN matches a text that begins with the sought one, not the reverse, and matches arrays by
// identity, not content. A search block counts only when it returns a logical .T., so 'yes' finds
// nothing. AEVAL must notice the array shrinking under it: after the first call cuts A to one
// element, N stays 1. Sorting with a block keeps equal elements in their order. The block {|| .T.}
// is no valid ordering, and std::sort would be undefined with it; the outer ASORT then shows that
// no element was lost or doubled.
INSTANTIATE_TEST_SUITE_P(
    ArrayWalks, Builtin,
    ::testing::Values(Case{"ASCAN({1, 2, 3}, 2)", "2"}, Case{"ASCAN({1, 2, 3}, 4)", "0"},
                      Case{"ASCAN({1, 2.0}, 2)", "2"},
                      Case{"ASCAN({'abc', 'x'}, 'ab')", "1"}, Case{"ASCAN({'ab', 'x'}, 'abc')", "0"},
                      Case{"ASCAN({'ab'}, '')", "1"}, Case{"ASCAN({1, 'a', D}, D)", "3"},
                      Case{"ASCAN({1, NIL}, NIL)", "2"},
                      Case{"ASCAN({1, .T.}, .T.)", "2"}, Case{"ASCAN({1, 2, 1}, 1, 2)", "3"},
                      Case{"ASCAN({1, 2, 1}, 1, 2, 1)", "0"}, Case{"ASCAN({1, 2}, 1, 0)", "1"},
                      Case{"ASCAN({}, 1)", "0"},
                      Case{"ASCAN({1, 2, 3}, {|x| x > 1})", "2"}, Case{"ASCAN({5, 6}, {|x, i| i = 2})", "2"},
                      Case{"ASCAN({1, 2, 3}, {|x| x > 1}, 3)", "3"}, Case{"ASCAN({1, 2}, {|x| 'yes'})", "0"},
                      Case{"EVAL({|| A := {1}, ASCAN({A, {1}}, A)})", "1"}, Case{"ASCAN({{1}}, {1})", "0"},
                      Case{"EVAL({|| S := 0, AEVAL({1, 2, 3}, {|x| S := S + x}), S})", "6"},
                      Case{"EVAL({|| S := '', AEVAL({'a', 'b', 'c'}, {|x, i| S := S + x + STR(i, 1)}, 2), S})", "b2c3"},
                      Case{"EVAL({|| S := 0, AEVAL({1, 2, 3, 4}, {|x| S := S + x}, 2, 2), S})", "5"},
                      Case{"AEVAL({1}, {|x| x})", "{1}"},
                      Case{"EVAL({|| A := {1, 2, 3}, N := 0, AEVAL(A, {|x| ASIZE(A, 1), N := N + 1}), N})", "1"},
                      Case{"ASORT({3, 1, 2})", "{1, 2, 3}"}, Case{"ASORT({'b', 'a', 'C'})", "{\"C\", \"a\", \"b\"}"},
                      Case{"ASORT({.T., .F.})", "{.F., .T.}"}, Case{"ASORT({D + 1, D})", "{1970-01-02, 1970-01-03}"},
                      Case{"ASORT({2.5, 1, -3})", "{-3, 1, 2.5}"},
                      Case{"ASORT({5, 4, 3, 2, 1}, 2, 3)", "{5, 2, 3, 4, 1}"},
                      Case{"ASORT({3, 1}, 5)", "{3, 1}"}, Case{"ASORT({})", "{}"},
                      Case{"ASORT({'a', 1, NIL, D, .T.})", "{NIL, .T., 1970-01-02, 1, \"a\"}"},
                      Case{"ASORT({1, 3, 2}, , , {|a, b| a > b})", "{3, 2, 1}"},
                      Case{"ASORT({{2, 'a'}, {1, 'b'}, {2, 'c'}, {1, 'd'}}, , , {|x, y| x[1] < y[1]})",
                           "{{1, \"b\"}, {1, \"d\"}, {2, \"a\"}, {2, \"c\"}}"},
                      Case{"ASORT(ASORT({3, 1, 2, 5, 4}, , , {|| .T.}))", "{1, 2, 3, 4, 5}"}));

TEST(Builtins, AcloneCopiesNestedArrays) {
  ExprRuntime t;
  t.rt.evaluate("A := {1, {2, 3}}");
  t.rt.evaluate("B := ACLONE(A)");
  // Writes into the inner array, which a copy of the outer level alone would still share with A.
  t.rt.evaluate("B[2][1] := 'changed'");
  EXPECT_EQ(t.shown("A"), "{1, {2, 3}}");
  EXPECT_EQ(t.shown("B"), "{1, {\"changed\", 3}}");
  // A cycle is cloned as a cycle.
  t.rt.evaluate("A[1] := A");
  // A now holds itself, so a clone that didn't remember which arrays it had already copied would
  // recurse without end.
  t.rt.evaluate("C := ACLONE(A)");
  // Here == on arrays asks whether they are the same array. The clone's first element must lead
  // back to the clone, and the next check shows it doesn't lead to A.
  EXPECT_TRUE(t.rt.evaluate("C[1] == C").logical());
  EXPECT_FALSE(t.rt.evaluate("C[1] == A").logical());
  // Shared arrays are counted references: a program breaks its own cycles, or they outlive it.
  t.rt.evaluate("A[1] := NIL");
  // The clone has a cycle of its own, which clearing A[1] doesn't touch.
  t.rt.evaluate("C[1] := NIL");
}

// A sort that fails midway must not leave the caller's array half ordered.
TEST(Builtins, AsortLeavesTheArrayAsItWasWhenTheBlockFails) {
  ExprRuntime t;
  t.rt.evaluate("A := {3, 1, 2}");
  // The elements are numbers, so comparing one with 'x' raises the error inside the block. It is
  // reported under the operator <, not under ASORT.
  EXPECT_EQ(error_message(t.error_of("ASORT(A, , , {|a, b| a < 'x'})")), "Error BASE/1073  Argument error: <");
  EXPECT_EQ(t.shown("A"), "{3, 1, 2}");
}

// The results of the calls are dropped, so only changes made to A itself can show at the end. The
// order matters: {3, 1, 2} is sorted to {1, 2, 3}, ADEL makes it {2, 3, NIL}, AINS {NIL, 2, 3},
// AFILL from place 3 {NIL, 2, 0}, and ACOPY puts 7 in place 2.
TEST(Builtins, ArrayEditsChangeTheArrayItself) {
  ExprRuntime t;
  t.rt.evaluate("A := {3, 1, 2}");
  for (std::string_view edit : {"ASORT(A)", "ADEL(A, 1)", "AINS(A, 1)", "AFILL(A, 0, 3)", "ACOPY({7}, A, 1, 1, 2)"})
    t.rt.evaluate(edit);
  EXPECT_EQ(t.shown("A"), "{NIL, 7, 0}");
}

// A zero divisor is reported as an error, but the value the handler supplies becomes the result of
// the call and evaluation goes on.
TEST(Builtins, ModByZeroYieldsTheHandlersAnswer) {
  ExprRuntime t;
  t.zero_division_answer = Value(42);
  EXPECT_EQ(t.rt.evaluate("MOD(7, 0)").integer(), 42);
  // Repeated with fractions, since integers and floating-point numbers must both report a zero
  // divisor.
  EXPECT_EQ(t.rt.evaluate("MOD(7.5, 0.0)").integer(), 42);
  // One error for each call. This is an ASSERT because the lines below index into the list.
  ASSERT_EQ(t.errors.size(), 2u);
  EXPECT_EQ(t.errors[0].gen_code, gen_code::kZeroDivision);
  EXPECT_EQ(t.errors[0].sub_code, 1341);
  EXPECT_EQ(t.errors[0].operation, "MOD");
}

// Calls IIF by name with values already worked out: a condition, the answer for true and the
// answer for false. The condition is false, so the third value, 2, is chosen.
TEST(Builtins, IifAsAFunctionChoosesAnArgument) {
  ExprRuntime t;
  std::vector<Value> args{Value(false), Value(1), Value(2)};
  EXPECT_EQ(t.rt.call("IIF", args).integer(), 2);
}



// Its rows hold a call text and the whole error message, which pins both the number and the
// function named. A changed number fails here even if the call is still refused.
class BuiltinRejects : public ::testing::TestWithParam<BadCall> {};

TEST_P(BuiltinRejects, WithAnArgumentError) {
  ExprRuntime t;
  EXPECT_EQ(error_message(t.error_of(GetParam().text)), GetParam().message);
}

// A negative size is an error for ASIZE, though SPACE(-1) simply gives an empty text. The huge
// SPACE must be refused as a bad argument before any attempt to build the text.
INSTANTIATE_TEST_SUITE_P(
    Types, BuiltinRejects,
    ::testing::Values(BadCall{"LEN(1)", "Error BASE/1111  Argument error: LEN"},
                      BadCall{"UPPER(1)", "Error BASE/1102  Argument error: UPPER"},
                      BadCall{"SUBSTR('a', 'b')", "Error BASE/1110  Argument error: SUBSTR"},
                      BadCall{"STR('1')", "Error BASE/1099  Argument error: STR"},
                      BadCall{"VAL(1)", "Error BASE/1098  Argument error: VAL"},
                      BadCall{"AADD(1, 2)", "Error BASE/1123  Argument error: AADD"},
                      BadCall{"ASIZE({}, -1)", "Error BASE/2023  Argument error: ASIZE"},
                      BadCall{"EVAL(1)", "Error BASE/1004  Argument error: EVAL"},
                      BadCall{"SPACE(99999999999)", "Error BASE/1105  Argument error: SPACE"}));

// A missing argument raises the same error as one of the wrong type, as CHR() and PADC('a') show.
// The long STRTRAN row has arguments that are each acceptable, but its result would be 1,000,000
// times 100 characters, so the limit has to apply to the size of the result.
INSTANTIATE_TEST_SUITE_P(
    TextTypes, BuiltinRejects,
    ::testing::Values(BadCall{"CHR('a')", "Error BASE/1104  Argument error: CHR"},
                      BadCall{"CHR()", "Error BASE/1104  Argument error: CHR"},
                      BadCall{"ASC(65)", "Error BASE/1107  Argument error: ASC"},
                      BadCall{"ISDIGIT(1)", "Error BASE/2029  Argument error: ISDIGIT"},
                      BadCall{"ISALPHA(NIL)", "Error BASE/2030  Argument error: ISALPHA"},
                      BadCall{"ISUPPER(1)", "Error BASE/2031  Argument error: ISUPPER"},
                      BadCall{"ISLOWER({})", "Error BASE/2032  Argument error: ISLOWER"},
                      BadCall{"RAT(1, 'a')", "Error BASE/2028  Argument error: RAT"},
                      BadCall{"RAT('a')", "Error BASE/2028  Argument error: RAT"},
                      BadCall{"PADL(NIL, 3)", "Error BASE/2024  Argument error: PADL"},
                      BadCall{"PADR({}, 3)", "Error BASE/2025  Argument error: PADR"},
                      BadCall{"PADC(.T., 3)", "Error BASE/2026  Argument error: PADC"},
                      BadCall{"PADC('a')", "Error BASE/2026  Argument error: PADC"},
                      BadCall{"PADL('a', 3, 1)", "Error BASE/2024  Argument error: PADL"},
                      BadCall{"PADR('a', 99999999999)", "Error BASE/2025  Argument error: PADR"},
                      BadCall{"STRTRAN('a')", "Error BASE/1126  Argument error: STRTRAN"},
                      BadCall{"STRTRAN('a', 'a', 1)", "Error BASE/1126  Argument error: STRTRAN"},
                      BadCall{"STRTRAN('a', 'a', 'b', 'x')", "Error BASE/1126  Argument error: STRTRAN"},
                      BadCall{"STRTRAN('a', 'a', 'b', 1, 'x')", "Error BASE/1126  Argument error: STRTRAN"},
                      BadCall{"STRTRAN(REPLICATE('a', 1000000), 'a', REPLICATE('b', 100))",
                              "Error BASE/1126  Argument error: STRTRAN"},
                      BadCall{"STUFF('abc', 2, 1)", "Error BASE/2027  Argument error: STUFF"},
                      BadCall{"STUFF(1, 1, 1, 'a')", "Error BASE/2027  Argument error: STUFF"},
                      BadCall{"STUFF('abc', '1', 1, 'a')", "Error BASE/2027  Argument error: STUFF"}));

// MAX and MIN refuse mixed types, and also pairs of one type that is neither number nor date, such
// as two texts or two logicals. LOG refuses zero and negative numbers as bad arguments, where SQRT
// answers 0 for a negative one. A STRZERO width of 300 is refused, not filled with zeros.
INSTANTIATE_TEST_SUITE_P(
    NumberTypes, BuiltinRejects,
    ::testing::Values(BadCall{"STRZERO('1', 2)", "Error BASE/2033  Argument error: STRZERO"},
                      BadCall{"STRZERO(1, 300)", "Error BASE/2033  Argument error: STRZERO"},
                      BadCall{"ROUND('1', 0)", "Error BASE/1094  Argument error: ROUND"},
                      BadCall{"ROUND(1)", "Error BASE/1094  Argument error: ROUND"},
                      BadCall{"MOD('a', 1)", "Error BASE/1085  Argument error: MOD"},
                      BadCall{"MOD(1)", "Error BASE/1085  Argument error: MOD"},
                      BadCall{"MAX(1, 'a')", "Error BASE/1093  Argument error: MAX"},
                      BadCall{"MAX('a', 'b')", "Error BASE/1093  Argument error: MAX"},
                      BadCall{"MAX(1)", "Error BASE/1093  Argument error: MAX"},
                      BadCall{"MIN(STOD('20240101'), 1)", "Error BASE/1092  Argument error: MIN"},
                      BadCall{"MIN(.F., .T.)", "Error BASE/1092  Argument error: MIN"},
                      BadCall{"SQRT('4')", "Error BASE/1097  Argument error: SQRT"},
                      BadCall{"EXP(NIL)", "Error BASE/1096  Argument error: EXP"},
                      BadCall{"LOG(0)", "Error BASE/1095  Argument error: LOG"},
                      BadCall{"LOG(-1)", "Error BASE/1095  Argument error: LOG"},
                      BadCall{"LOG('x')", "Error BASE/1095  Argument error: LOG"}));

// Optional arguments are checked when given, even if the required ones are right, as with the
// start in ASCAN({1}, 1, 'x'). ARRAY(4000000, 4000000) would need 16 million million elements, so
// the dimensions must be judged together before the rows are built.
INSTANTIATE_TEST_SUITE_P(
    ArrayTypes, BuiltinRejects,
    ::testing::Values(BadCall{"ARRAY()", "Error BASE/1131  Argument error: ARRAY"},
                      BadCall{"ARRAY(-1)", "Error BASE/1131  Argument error: ARRAY"},
                      BadCall{"ARRAY('a')", "Error BASE/1131  Argument error: ARRAY"},
                      BadCall{"ARRAY(3, 'x')", "Error BASE/1131  Argument error: ARRAY"},
                      BadCall{"ARRAY(4000000, 4000000)", "Error BASE/1131  Argument error: ARRAY"},
                      BadCall{"ATAIL('abc')", "Error BASE/2034  Argument error: ATAIL"},
                      BadCall{"ADEL({1})", "Error BASE/2035  Argument error: ADEL"},
                      BadCall{"ADEL(1, 1)", "Error BASE/2035  Argument error: ADEL"},
                      BadCall{"AINS('a', 1)", "Error BASE/2036  Argument error: AINS"},
                      BadCall{"AFILL(NIL, 1)", "Error BASE/2037  Argument error: AFILL"},
                      BadCall{"AFILL({1}, 0, 'x')", "Error BASE/2037  Argument error: AFILL"},
                      BadCall{"ACOPY({1}, 'x')", "Error BASE/2038  Argument error: ACOPY"},
                      BadCall{"ACOPY({1}, {2}, 1, 1, 'x')", "Error BASE/2038  Argument error: ACOPY"},
                      BadCall{"ASCAN(1, 1)", "Error BASE/2039  Argument error: ASCAN"},
                      BadCall{"ASCAN({1}, 1, 'x')", "Error BASE/2039  Argument error: ASCAN"},
                      BadCall{"AEVAL({1}, 1)", "Error BASE/2017  Argument error: AEVAL"},
                      BadCall{"AEVAL(1, {|| 1})", "Error BASE/2017  Argument error: AEVAL"},
                      BadCall{"ASORT('a')", "Error BASE/2040  Argument error: ASORT"},
                      BadCall{"ASORT({1}, 1, 1, 'x')", "Error BASE/2040  Argument error: ASORT"}));

}  // namespace
}  // namespace qv
