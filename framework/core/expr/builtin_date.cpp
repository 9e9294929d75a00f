// DATE TIME SECONDS DTOS STOD DTOC CTOD DAY MONTH YEAR DOW CDOW CMONTH
// A date's day number counts days since 1970-01-01, and day 0 is the empty date. DTOC and CTOD
// use the YYYY-MM-DD form a date is shown in; the empty date gives blanks, zeros or "" and every
// text that is not a real date gives the empty date.
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <limits>
#include <optional>

#include "builtin_library.hpp"
#include "civil_date.hpp"
#include "qv/display.hpp"
#include "qv/runtime.hpp"
#include "qv/text.hpp"

namespace qv::expr {

namespace {

constexpr Builtin kDtos{"DTOS", 1120};
constexpr Builtin kStod{"STOD", 2041};
constexpr Builtin kDtoc{"DTOC", 1118};
constexpr Builtin kCtod{"CTOD", 1119};
constexpr Builtin kDay{"DAY", 1114};
constexpr Builtin kMonth{"MONTH", 1113};
constexpr Builtin kYear{"YEAR", 1112};
constexpr Builtin kDow{"DOW", 1115};
constexpr Builtin kCdow{"CDOW", 1117};
constexpr Builtin kCmonth{"CMONTH", 1116};

constexpr std::array<std::string_view, 7> kDayNames = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                       "Thursday", "Friday", "Saturday"};
constexpr std::array<std::string_view, 12> kMonthNames = {"January", "February", "March",     "April",
                                                          "May",     "June",     "July",      "August",
                                                          "September", "October", "November", "December"};
constexpr std::int64_t kDaysPerWeek = 7;
constexpr std::int64_t kThursday = 4;  // 1970-01-01, counting Sunday as 0
constexpr std::int64_t kLastYear = 9999;

// Where the parts of a date stand in a text: the shape has a 9 for each digit, and the year
// always comes first.
struct DateLayout {
  std::string_view shape;
  std::size_t month_at;
  std::size_t day_at;
};
constexpr DateLayout kDtosLayout{"99999999", 4, 6};
constexpr DateLayout kDtocLayout{"9999-99-99", 5, 8};
constexpr double kHundredths = 100.0;
constexpr int kSecondsPerMinute = 60;
constexpr int kSecondsPerHour = 3600;

bool leap_year(std::int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

unsigned days_in_month(std::int64_t y, unsigned m) {
  constexpr std::array<unsigned, 12> kDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && leap_year(y) ? 29 : kDays[m - 1];
}

// Years 1 to 9999 with a real month and day; anything else is no date.
std::optional<Date> date_of(std::int64_t y, unsigned m, unsigned d) {
  if (y < 1 || y > kLastYear || m < 1 || m > 12 || d < 1 || d > days_in_month(y, m)) return std::nullopt;
  return Date{days_from_civil(y, m, d)};
}

// The digits of s[from, from + count) as a number; nullopt when any is not a digit.
std::optional<unsigned> digits_at(std::string_view s, std::size_t from, std::size_t count) {
  unsigned n = 0;
  for (char c : s.substr(from, count)) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + static_cast<unsigned>(c - '0');
  }
  return n;
}

bool has_shape(std::string_view s, std::string_view shape) {
  if (s.size() != shape.size()) return false;
  for (std::size_t i = 0; i < s.size(); ++i)
    if (shape[i] != '9' && s[i] != shape[i]) return false;
  return true;
}

// The date s holds in the layout, or the empty date.
Date parse_date(std::string_view s, const DateLayout& layout) {
  constexpr std::size_t kYearDigits = 4;
  constexpr std::size_t kPartDigits = 2;
  if (!has_shape(s, layout.shape)) return Date{};
  const auto y = digits_at(s, 0, kYearDigits);
  const auto m = digits_at(s, layout.month_at, kPartDigits);
  const auto d = digits_at(s, layout.day_at, kPartDigits);
  if (!y || !m || !d) return Date{};
  return date_of(*y, *m, *d).value_or(Date{});
}

Date date_argument(Runtime& rt, const Builtin& fn, Args args) {
  const Value& v = arg(args, 1);
  if (!v.is_date()) builtin_argument_error(rt, fn);
  return v.date();
}

std::tm local_time(std::time_t t) {
  std::tm local{};
  localtime_r(&t, &local);
  return local;
}

Value today(Runtime&, Args) {
  const std::tm now = local_time(std::time(nullptr));
  constexpr std::int64_t kTmYearBase = 1900;
  return Value(Date{days_from_civil(now.tm_year + kTmYearBase, static_cast<unsigned>(now.tm_mon + 1),
                                    static_cast<unsigned>(now.tm_mday))});
}

// TIME(): the local time of day as hh:mm:ss.
Value time_of_day(Runtime&, Args) {
  const std::tm now = local_time(std::time(nullptr));
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", now.tm_hour, now.tm_min, now.tm_sec);
  return Value(buf);
}

// Seconds since local midnight, in hundredths.
Value seconds(Runtime&, Args) {
  const auto now = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  const std::tm local = local_time(t);
  const auto since_second = now - std::chrono::system_clock::from_time_t(t);
  const double fraction = std::chrono::duration<double>(since_second).count();
  const double whole = local.tm_hour * kSecondsPerHour + local.tm_min * kSecondsPerMinute + local.tm_sec;
  return Value(std::floor((whole + fraction) * kHundredths) / kHundredths);
}

// DTOS(date): YYYYMMDD, which sorts as the dates do; eight blanks for the empty date.
Value dtos(Runtime& rt, Args args) {
  const Date d = date_argument(rt, kDtos, args);
  if (d.day == 0) return Value(std::string(kDtosLayout.shape.size(), ' '));
  const CivilDate c = civil_from_days(d.day);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04lld%02u%02u", static_cast<long long>(c.year), c.month, c.day);
  return Value(buf);
}

// STOD(text): the reverse of DTOS; anything but eight digits of a real date is the empty date.
Value stod(Runtime& rt, Args args) {
  return Value(parse_date(text_argument(rt, kStod, args, 1), kDtosLayout));
}

Value dtoc(Runtime& rt, Args args) { return Value(date_text(date_argument(rt, kDtoc, args))); }

// CTOD(text): the reverse of DTOC, blanks around the date allowed.
Value ctod(Runtime& rt, Args args) {
  return Value(parse_date(trim(text_argument(rt, kCtod, args, 1)), kDtocLayout));
}

// Day of the week, 1 for Sunday to 7 for Saturday.
std::int64_t weekday(Date d) { return (d.day % kDaysPerWeek + kDaysPerWeek + kThursday) % kDaysPerWeek + 1; }

// A part of a date as a number, 0 for the empty date.
template <std::int64_t (*Part)(Date)>
void add_date_part(FunctionRegistry& registry, const Builtin& fn) {
  registry.add(fn.name, [&fn](Runtime& rt, Args args) {
    const Date d = date_argument(rt, fn, args);
    return Value(d.day == 0 ? 0 : Part(d));
  });
}

std::int64_t day_part(Date d) { return civil_from_days(d.day).day; }
std::int64_t month_part(Date d) { return civil_from_days(d.day).month; }
std::int64_t year_part(Date d) { return civil_from_days(d.day).year; }

Value cdow(Runtime& rt, Args args) {
  const Date d = date_argument(rt, kCdow, args);
  if (d.day == 0) return Value("");
  return Value(kDayNames[static_cast<std::size_t>(weekday(d) - 1)]);
}

Value cmonth(Runtime& rt, Args args) {
  const Date d = date_argument(rt, kCmonth, args);
  if (d.day == 0) return Value("");
  return Value(kMonthNames[civil_from_days(d.day).month - 1]);
}

}  // namespace

void register_date_builtins(FunctionRegistry& registry) {
  registry.add("DATE", today);
  registry.add("TIME", time_of_day);
  registry.add("SECONDS", seconds);
  registry.add(kDtos.name, dtos);
  registry.add(kStod.name, stod);
  registry.add(kDtoc.name, dtoc);
  registry.add(kCtod.name, ctod);
  add_date_part<day_part>(registry, kDay);
  add_date_part<month_part>(registry, kMonth);
  add_date_part<year_part>(registry, kYear);
  add_date_part<weekday>(registry, kDow);
  registry.add(kCdow.name, cdow);
  registry.add(kCmonth.name, cmonth);
}

}  // namespace qv::expr
