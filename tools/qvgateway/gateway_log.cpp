/*
 * Writes each log entry to the stream given at construction, putting the UTC time of the call and
 * the owner's name in brackets before the text.
 */
#include "gateway_log.hpp"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>

namespace qv::gateway {

namespace {

constexpr int kFirstYear = 1900;
constexpr long kMillisPerSecond = 1000;

std::string utc_now() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t seconds = system_clock::to_time_t(now);
  // The remainder keeps the part below a second: 61,007 ms leaves 7, which %03ld prints as 007.
  const long millis = static_cast<long>(duration_cast<milliseconds>(now.time_since_epoch()).count() % kMillisPerSecond);
  std::tm t{};
  gmtime_r(&seconds, &t);
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03ldZ", t.tm_year + kFirstYear, t.tm_mon + 1,
                t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, millis);
  return text;
}

}  // namespace

void GatewayLog::line(std::string_view owner, std::string_view what) {
  out_ << utc_now() << " [" << owner << "] " << what << std::endl;
}

}  // namespace qv::gateway
