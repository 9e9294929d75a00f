#include "civil_date.hpp"

#include <algorithm>
#include <limits>

namespace qv::expr {

namespace {
// Proleptic Gregorian conversions (H. Hinnant's days_from_civil and civil_from_days), counting
// from 1970-01-01. Eras of 400 years keep the arithmetic exact for any year.
constexpr std::int64_t kShiftTo0000_03_01 = 719468;
constexpr std::int64_t kDaysPerEra = 146097;
constexpr std::int64_t kYearsPerEra = 400;

}  // namespace

std::int64_t days_from_civil(std::int64_t y, unsigned m, unsigned d) {
  y -= m <= 2 ? 1 : 0;
  const std::int64_t era = (y >= 0 ? y : y - (kYearsPerEra - 1)) / kYearsPerEra;
  const auto yoe = static_cast<unsigned>(y - era * kYearsPerEra);
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * kDaysPerEra + static_cast<std::int64_t>(doe) - kShiftTo0000_03_01;
}

// Day numbers are held within what the shift below can add without overflow; only dates some
// 10^16 years out are moved.
CivilDate civil_from_days(std::int64_t z) {
  constexpr std::int64_t kLatest = std::numeric_limits<std::int64_t>::max() - kShiftTo0000_03_01;
  constexpr std::int64_t kEarliest = std::numeric_limits<std::int64_t>::min() + kDaysPerEra;
  z = std::clamp(z, kEarliest, kLatest) + kShiftTo0000_03_01;
  const std::int64_t era = (z >= 0 ? z : z - (kDaysPerEra - 1)) / kDaysPerEra;
  const auto doe = static_cast<unsigned>(z - era * kDaysPerEra);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  return {static_cast<std::int64_t>(yoe) + era * kYearsPerEra + (m <= 2 ? 1 : 0), m, d};
}


}  // namespace qv::expr
