/*
 * Reads the local time and formats a date or a time of day as three zero-padded two-digit fields
 * through one shared helper.
 */
#include "qv/error_clock.hpp"

#include <array>
#include <cstdio>

namespace qv {

namespace {
constexpr int kFirstYear = 1900;
constexpr int kYearsPerCentury = 100;
constexpr std::size_t kStampSize = 16;

std::string two_digit_triple(int a, int b, int c, char separator) {
  std::array<char, kStampSize> buf{};
  std::snprintf(buf.data(), buf.size(), "%02d%c%02d%c%02d", a, separator, b, separator, c);
  return buf.data();
}
}  // namespace

std::tm current_local_time() {
  const std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  return t;
}

std::string log_date_text(const std::tm& t) {
  // tm_mon counts from 0 and tm_year from 1900, so month 0, day 5, year 124 gives 01/05/24.
  return two_digit_triple(t.tm_mon + 1, t.tm_mday, (t.tm_year + kFirstYear) % kYearsPerCentury, '/');
}

std::string log_time_text(const std::tm& t) { return two_digit_triple(t.tm_hour, t.tm_min, t.tm_sec, ':'); }

}  // namespace qv
