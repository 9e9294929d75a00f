#pragma once
// Where the gateway may connect and listen. A rules file holds one rule a line:
//
//   allow|deny  connect|listen|any  HOST  PORTS
//
// HOST is an address (127.0.0.1, ::1), a network (10.0.0.0/8, fd00::/8), a host name
// (localhost; letters compared without regard to case) or * for every host; PORTS is a number,
// a range (1024-65535) or * for every port. A # starts a comment that runs to the end of the line.
// The first rule that matches a request decides; a request no rule matches is refused. A name
// is matched only by a rule for that name or by *, and is looked up only once a rule allowed it.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <asio.hpp>

namespace qv::gateway {

enum class Direction { Connect, Listen };

struct Rule {
  enum class Hosts { Every, Name, Network };
  bool allow = false;
  std::optional<Direction> direction;  // empty: both
  Hosts hosts = Hosts::Every;
  std::string name;  // Hosts::Name, lower-cased
  asio::ip::address network;  // Hosts::Network
  unsigned prefix = 0;
  std::uint16_t first_port = 0;
  std::uint16_t last_port = 0;
};

class GatewayRules {
 public:
  // Without a rules file: loopback addresses and the name "localhost", ports above 1023.
  static GatewayRules loopback_only();
  // The rules of a file's text; empty with `problem` set ("line N: ...") when any line is wrong.
  static std::optional<GatewayRules> parse(std::string_view text, std::string& problem);

  bool allows(Direction direction, std::string_view host, std::uint16_t port) const;
  std::size_t size() const { return rules_.size(); }

 private:
  std::vector<Rule> rules_;
};

// The rules of `file` when it exists or was named on the command line, else loopback_only(); empty
// with `problem` ("FILE line N: ...") when the file cannot be read or has a wrong line.
std::optional<GatewayRules> rules_in_force(const std::filesystem::path& file, bool named, std::string& problem);

// A port text as a number; empty when it is not one from 0 to 65535.
std::optional<std::uint16_t> port_number(std::string_view text);

}  // namespace qv::gateway
