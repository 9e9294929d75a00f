#pragma once
// The gateway's log on standard error: one line for each connect, listen, close, refusal and
// restart finding, led by the time (UTC, to the millisecond) and the name of the server the
// connection belongs to:
//
//   2026-12-18T06:20:01.123Z [Client] connect 127.0.0.1:47099

#include <ostream>
#include <string_view>

namespace qv::gateway {

class GatewayLog {
 public:
  explicit GatewayLog(std::ostream& out) : out_(out) {}
  void line(std::string_view owner, std::string_view what);

 private:
  std::ostream& out_;
};

}  // namespace qv::gateway
