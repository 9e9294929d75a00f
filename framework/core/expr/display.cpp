#include "qv/display.hpp"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "qv/text.hpp"

namespace qv {

namespace {

constexpr std::size_t kDateWidth = 10;

struct CivilDate {
  std::int64_t year;
  unsigned month;
  unsigned day;
};

// Days since 1970-01-01 to a proleptic Gregorian date (H. Hinnant's civil_from_days).
CivilDate civil_from_days(std::int64_t z) {
  constexpr std::int64_t kShiftTo0300_03_01 = 719468;
  constexpr std::int64_t kDaysPerEra = 146097;
  z += kShiftTo0300_03_01;
  const std::int64_t era = (z >= 0 ? z : z - (kDaysPerEra - 1)) / kDaysPerEra;
  const auto doe = static_cast<unsigned>(z - era * kDaysPerEra);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2 ? 1 : 0);
  return {y, m, d};
}

// The arrays being shown, outermost first: an array that contains itself is shown as {...} there.
using Path = std::vector<const Array*>;

void append(std::string& out, const Value& v, bool nested, Path& path);

void append_array(std::string& out, const Array& a, Path& path) {
  if (std::find(path.begin(), path.end(), &a) != path.end()) {
    out += "{...}";
    return;
  }
  path.push_back(&a);
  out += '{';
  for (std::size_t i = 1; i <= a.size(); ++i) {
    if (i > 1) out += ", ";
    append(out, a[i], true, path);
  }
  out += '}';
  path.pop_back();
}

void append(std::string& out, const Value& v, bool nested, Path& path) {
  switch (v.kind()) {
    case Kind::Nil: out += "NIL"; break;
    case Kind::Logical: out += v.logical() ? ".T." : ".F."; break;
    case Kind::Number: out += number_plain(v); break;
    case Kind::Text:
      if (nested) out += '"';
      out += v.text();
      if (nested) out += '"';
      break;
    case Kind::Date: out += date_text(v.date()); break;
    case Kind::Array: append_array(out, *v.array(), path); break;
    case Kind::Closure: out += "{|| ... }"; break;
  }
}

}  // namespace

// A date's day number counts days since 1970-01-01; day 0 itself is the empty date.
std::string date_text(Date d) {
  if (d.day == 0) return std::string(kDateWidth, ' ');
  const CivilDate c = civil_from_days(d.day);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04lld-%02u-%02u", static_cast<long long>(c.year), c.month, c.day);
  return buf;
}

std::string display_text(const Value& v) {
  std::string out;
  Path path;
  append(out, v, false, path);
  return out;
}

}  // namespace qv
