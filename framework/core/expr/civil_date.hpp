#pragma once
// Day numbers (days since 1970-01-01, as a Date holds them) to and from the proleptic Gregorian
// calendar.

#include <cstdint>

namespace qv::expr {

struct CivilDate {
  std::int64_t year;
  unsigned month;
  unsigned day;
};

std::int64_t days_from_civil(std::int64_t y, unsigned m, unsigned d);
CivilDate civil_from_days(std::int64_t z);

}  // namespace qv::expr
