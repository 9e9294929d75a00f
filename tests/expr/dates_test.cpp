/*
 * Checks the date functions, date arithmetic and the clock through expression texts. The
 * table-driven tests build a fresh DateFixture, evaluate one text and compare its shown form or
 * its error message. Malformed date strings and wrong argument types take different paths: the
 * former give the empty date, the latter raise an argument error. The clock tests compare against
 * the C library's local time instead of fixed answers.
 */
#include <gtest/gtest.h>

#include <ctime>

#include "expr_runtime.hpp"

namespace qv {
namespace {

using test::BadCall;
using test::Case;
using test::ExprRuntime;


// D = 2024-02-29 (a Thursday), E = the empty date.
struct DateFixture : ExprRuntime {
  // Dates count days from 1970-01-01 as day 0. 2024-01-01 is 54 * 365 + 13 leap days = 19723, and
  // 59 more days reach February 29.
  static constexpr std::int64_t kLeapDay2024 = 19782;
  DateFixture() {
    rt.variables().set("D", Value(Date{kLeapDay2024}));
    rt.variables().set("E", Value(Date{}));
  }
};

class Dates : public ::testing::TestWithParam<Case> {};

TEST_P(Dates, Answer) {
  DateFixture f;
  EXPECT_EQ(f.shown(GetParam().text), GetParam().shown) << GetParam().text;
}

// The empty date still fills its width, 8 blanks from DTOS and 10 from DTOC; the appended '|' pins
// that width. 1600 and 2000 are leap years but 1900 is not, so STOD('19000229') is empty. STOD
// takes exactly eight digits. CTOD ignores outer blanks but insists on two-digit months and days,
// so '2024-2-29' is empty.
INSTANTIATE_TEST_SUITE_P(
    Texts, Dates,
    ::testing::Values(Case{"DTOS(D)", "20240229"}, Case{"DTOS(E) + '|'", "        |"}, Case{"DTOC(D)", "2024-02-29"},
                      Case{"DTOC(E) + '|'", "          |"}, Case{"STOD('20240229') == D", ".T."},
                      Case{"STOD('20240301') - 1", "2024-02-29"}, Case{"DTOS(STOD('20240301') - 1)", "20240229"},
                      Case{"STOD('19691231')", "1969-12-31"}, Case{"STOD('16000229')", "1600-02-29"},
                      Case{"STOD('20000229')", "2000-02-29"}, Case{"STOD('99991231')", "9999-12-31"},
                      Case{"STOD('00010101')", "0001-01-01"}, Case{"EMPTY(STOD('19000229'))", ".T."},
                      Case{"EMPTY(STOD('20230229'))", ".T."}, Case{"EMPTY(STOD('20241301'))", ".T."},
                      Case{"EMPTY(STOD('20240100'))", ".T."}, Case{"EMPTY(STOD('00000101'))", ".T."},
                      Case{"EMPTY(STOD('2024031'))", ".T."}, Case{"EMPTY(STOD('202403011'))", ".T."},
                      Case{"EMPTY(STOD('2024-3-1'))", ".T."}, Case{"EMPTY(STOD('        '))", ".T."},
                      Case{"EMPTY(STOD(''))", ".T."}, Case{"CTOD('2024-03-05')", "2024-03-05"},
                      Case{"CTOD(' 2024-03-05 ') == STOD('20240305')", ".T."}, Case{"CTOD(DTOC(D)) == D", ".T."},
                      Case{"EMPTY(CTOD('2024/03/05'))", ".T."}, Case{"EMPTY(CTOD('03/05/2024'))", ".T."},
                      Case{"EMPTY(CTOD('2024-02-30'))", ".T."}, Case{"EMPTY(CTOD('2024-2-29'))", ".T."},
                      Case{"EMPTY(CTOD(''))", ".T."}, Case{"EMPTY(CTOD(DTOC(E)))", ".T."}));

// DOW runs from 1 for Sunday to 7 for Saturday, with 0 kept for the empty date. 1969-12-31 is day
// -1, so it checks that the weekday stays in range for negative day numbers: Wednesday, 4.
INSTANTIATE_TEST_SUITE_P(
    Parts, Dates,
    ::testing::Values(Case{"DAY(D)", "29"}, Case{"MONTH(D)", "2"}, Case{"YEAR(D)", "2024"}, Case{"DAY(E)", "0"},
                      Case{"MONTH(E)", "0"}, Case{"YEAR(E)", "0"}, Case{"DOW(D)", "5"}, Case{"CDOW(D)", "Thursday"},
                      Case{"DOW(STOD('20240303'))", "1"}, Case{"CDOW(STOD('20240303'))", "Sunday"},
                      Case{"DOW(STOD('20240302'))", "7"}, Case{"CDOW(STOD('20240302'))", "Saturday"},
                      Case{"DOW(STOD('19691231'))", "4"}, Case{"CDOW(STOD('19691231'))", "Wednesday"},
                      Case{"DOW(E)", "0"}, Case{"CDOW(E)", ""}, Case{"CMONTH(D)", "February"},
                      Case{"CMONTH(STOD('20240101'))", "January"}, Case{"CMONTH(STOD('20241231'))", "December"},
                      Case{"CMONTH(E)", ""}, Case{"YEAR(STOD('16000229'))", "1600"}));

// Adding a number moves by days, and subtracting two dates gives days. February 15 to March 15 is
// 29 days in 2024 but 28 in 2023. 2000 has 366 days, so January 1 plus 366 lands in 2001.
INSTANTIATE_TEST_SUITE_P(
    Arithmetic, Dates,
    ::testing::Values(Case{"D + 1", "2024-03-01"}, Case{"STOD('20241231') + 1", "2025-01-01"},
                      Case{"STOD('20240315') - STOD('20240215')", "29"},
                      Case{"STOD('20230315') - STOD('20230215')", "28"},
                      Case{"YEAR(STOD('20000101') + 366)", "2001"}, Case{"DOW(D + 7) = DOW(D)", ".T."},
                      Case{"CDOW(D + 3)", "Sunday"}, Case{"MONTH(D + 1)", "3"}, Case{"D - 365", "2023-03-01"},
                      Case{"DTOS(D) > DTOS(D - 1)", ".T."}));

// The local clock now, as strftime writes it.
std::string local_clock(const char* format) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // localtime_r writes into the caller's struct, so no shared static buffer is involved.
  localtime_r(&now, &local);
  char buf[32];
  // strftime returns the length without the terminator, which becomes the string's length. Both
  // formats used here give 8 characters, well inside the buffer.
  return std::string(buf, std::strftime(buf, sizeof buf, format, &local));
}

TEST(Clock, TodayIsTheLocalDate) {
  ExprRuntime t;
  // Read on both sides, so a run across midnight matches one of them.
  const std::string before = local_clock("%Y%m%d");
  const std::string today = t.shown("DTOS(DATE())");
  const std::string after = local_clock("%Y%m%d");
  EXPECT_TRUE(today == before || today == after) << today;
  EXPECT_EQ(t.shown("VALTYPE(DATE())"), "D");
}

TEST(Clock, TimeIsTheLocalTimeOfDay) {
  ExprRuntime t;
  const std::string before = local_clock("%H:%M:%S");
  const std::string time = t.shown("TIME()");
  const std::string after = local_clock("%H:%M:%S");
  // An ASSERT, because the indexing below needs a string of the full length.
  ASSERT_EQ(time.size(), 8u) << time;
  EXPECT_EQ(time[2], ':');
  EXPECT_EQ(time[5], ':');
  // Between the two readings, unless midnight came between them.
  if (before <= after) {
    // Zero-padded fields of fixed width make text order the same as time order: "09:59:59" sorts
    // before "10:00:00".
    EXPECT_LE(before, time);
    EXPECT_LE(time, after);
  }
}


class DateRejects : public ::testing::TestWithParam<BadCall> {};

TEST_P(DateRejects, WithAnArgumentError) {
  DateFixture f;
  EXPECT_EQ(error_message(f.error_of(GetParam().text)), GetParam().message);
}

// Each function reports its own subcode, and a missing argument gives the same error as one of the
// wrong type. STOD(20240101) is rejected although its digits form a date, since the argument is a
// number and not a string.
INSTANTIATE_TEST_SUITE_P(
    Types, DateRejects,
    ::testing::Values(BadCall{"DTOS('20240101')", "Error BASE/1120  Argument error: DTOS"},
                      BadCall{"DTOS()", "Error BASE/1120  Argument error: DTOS"},
                      BadCall{"STOD(20240101)", "Error BASE/2041  Argument error: STOD"},
                      BadCall{"STOD(D)", "Error BASE/2041  Argument error: STOD"},
                      BadCall{"DTOC(1)", "Error BASE/1118  Argument error: DTOC"},
                      BadCall{"CTOD(D)", "Error BASE/1119  Argument error: CTOD"},
                      BadCall{"CTOD()", "Error BASE/1119  Argument error: CTOD"},
                      BadCall{"DAY('1')", "Error BASE/1114  Argument error: DAY"},
                      BadCall{"MONTH(NIL)", "Error BASE/1113  Argument error: MONTH"},
                      BadCall{"YEAR(2024)", "Error BASE/1112  Argument error: YEAR"},
                      BadCall{"DOW()", "Error BASE/1115  Argument error: DOW"},
                      BadCall{"CDOW(1)", "Error BASE/1117  Argument error: CDOW"},
                      BadCall{"CMONTH('x')", "Error BASE/1116  Argument error: CMONTH"}));

}  // namespace
}  // namespace qv
