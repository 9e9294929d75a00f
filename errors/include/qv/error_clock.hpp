#pragma once
// The moment an error-log entry is stamped with (runtime service, so tests can fix it).

#include <ctime>
#include <functional>
#include <string>

namespace qv {

struct ErrorClock {
  // Local date and time of day; the system clock unless replaced.
  std::function<std::tm()> now;
};

std::tm current_local_time();
// "mm/dd/yy" and "hh:mm:ss" (24-hour).
std::string log_date_text(const std::tm& t);
std::string log_time_text(const std::tm& t);

}  // namespace qv
