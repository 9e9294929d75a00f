/*
 * Turns rule text into an ordered list and answers from it whether a connect or listen request is
 * allowed. Each line is split into words, and parse_rule fills one Rule through parse_hosts and
 * parse_ports; these helpers return an empty string on success and the problem otherwise. One
 * wrong line rejects the whole text, so a partly read list never comes into use. A request is
 * compared with the rules in file order, without any name lookup.
 */
#include "gateway_rules.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <fstream>
#include <sstream>

#include "qv/text.hpp"

namespace qv::gateway {

namespace {

constexpr std::uint16_t kFirstUnprivilegedPort = 1024;
constexpr std::uint16_t kLastPort = 65535;
constexpr unsigned kV4Bits = 32;
constexpr unsigned kV6Bits = 128;
constexpr unsigned kBitsPerByte = 8;
constexpr unsigned kFullByte = 0xFF;
constexpr std::string_view kEvery = "*";
constexpr std::size_t kWordsPerRule = 4;

std::optional<asio::ip::address> address_of(std::string_view text) {
  std::error_code ec;
  const asio::ip::address a = asio::ip::make_address(std::string(text), ec);
  if (ec) return std::nullopt;
  return a;
}

// The bytes of an address, an IPv4-mapped IPv6 address as its IPv4 one.
std::vector<unsigned char> bytes_of(const asio::ip::address& a) {
  if (a.is_v6() && a.to_v6().is_v4_mapped()) {
    const auto b = asio::ip::make_address_v4(asio::ip::v4_mapped, a.to_v6()).to_bytes();
    return {b.begin(), b.end()};
  }
  if (a.is_v4()) {
    const auto b = a.to_v4().to_bytes();
    return {b.begin(), b.end()};
  }
  const auto b = a.to_v6().to_bytes();
  return {b.begin(), b.end()};
}

bool in_network(const asio::ip::address& a, const asio::ip::address& network, unsigned prefix) {
  const std::vector<unsigned char> x = bytes_of(a);
  const std::vector<unsigned char> n = bytes_of(network);
  if (x.size() != n.size()) return false;
  for (unsigned bit = 0; bit < prefix; bit += kBitsPerByte) {
    const unsigned bits = std::min(kBitsPerByte, prefix - bit);
    const unsigned mask = (kFullByte << (kBitsPerByte - bits)) & kFullByte;
    if ((x[bit / kBitsPerByte] & mask) != (n[bit / kBitsPerByte] & mask)) return false;
  }
  return true;
}

bool matches(const Rule& r, Direction direction, std::string_view host, std::uint16_t port) {
  if (r.direction && *r.direction != direction) return false;
  if (port < r.first_port || port > r.last_port) return false;
  switch (r.hosts) {
    case Rule::Hosts::Every: return true;
    // An address literal is left to the network rules. The rule's name was lowered when parsed, so
    // only the request's host needs it here.
    case Rule::Hosts::Name: return !address_of(host) && lower(host) == r.name;
    case Rule::Hosts::Network: {
      const auto a = address_of(host);
      return a && in_network(*a, r.network, r.prefix);
    }
  }
  return false;
}

bool valid_name(std::string_view text) {
  // The unsigned char parameter matters: std::isalnum is undefined for negative values, which a
  // plain char above 127 can have.
  return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) {
    return std::isalnum(c) || c == '-' || c == '.' || c == '_';
  });
}

// One rule's host word; the problem when it is none.
std::string parse_hosts(std::string_view word, Rule& r) {
  if (word == kEvery) {
    r.hosts = Rule::Hosts::Every;
    return {};
  }
  const std::size_t slash = word.find('/');
  if (const auto a = address_of(word.substr(0, slash))) {
    r.hosts = Rule::Hosts::Network;
    r.network = *a;
    // The width follows the bytes that in_network compares, so an IPv4-mapped network takes a
    // length up to 32, not 128. Without a length the full width stays, and the rule covers a
    // single address.
    const unsigned width = bytes_of(*a).size() * kBitsPerByte == kV4Bits ? kV4Bits : kV6Bits;
    r.prefix = width;
    if (slash == std::string_view::npos) return {};
    const std::string_view bits = word.substr(slash + 1);
    unsigned prefix = 0;
    const auto [end, ec] = std::from_chars(bits.data(), bits.data() + bits.size(), prefix);
    // from_chars stops at the first character that is no digit, so the end is checked as well: 8x
    // is refused, and so is 33 for an IPv4 network.
    if (ec != std::errc() || end != bits.data() + bits.size() || bits.empty() || prefix > width)
      return "bad network length '" + std::string(bits) + "'";
    r.prefix = prefix;
    return {};
  }
  if (slash != std::string_view::npos || !valid_name(word)) return "bad host '" + std::string(word) + "'";
  r.hosts = Rule::Hosts::Name;
  r.name = lower(word);
  return {};
}

std::string parse_ports(std::string_view word, Rule& r) {
  if (word == kEvery) {
    r.first_port = 0;
    r.last_port = kLastPort;
    return {};
  }
  const std::size_t dash = word.find('-');
  const auto first = port_number(word.substr(0, dash));
  const auto last = dash == std::string_view::npos ? first : port_number(word.substr(dash + 1));
  // A single port is a range of one: 8080 sets both ends to 8080. The half-open 80- fails because
  // port_number refuses an empty text, and 90-80 fails because it runs backwards.
  if (!first || !last || *last < *first) return "bad ports '" + std::string(word) + "'";
  r.first_port = *first;
  r.last_port = *last;
  return {};
}

std::string parse_rule(const std::vector<std::string>& words, Rule& r) {
  if (words.size() != kWordsPerRule)
    return "a rule is four words: allow|deny connect|listen|any HOST PORTS";
  const std::string action = lower(words[0]);
  if (action != "allow" && action != "deny") return "'" + words[0] + "' is neither allow nor deny";
  r.allow = action == "allow";
  const std::string direction = lower(words[1]);
  if (direction == "connect")
    r.direction = Direction::Connect;
  else if (direction == "listen")
    r.direction = Direction::Listen;
  else if (direction != "any")
    return "'" + words[1] + "' is not connect, listen or any";
  if (std::string problem = parse_hosts(words[2], r); !problem.empty()) return problem;
  return parse_ports(words[3], r);
}

}  // namespace

std::optional<std::uint16_t> port_number(std::string_view text) {
  unsigned value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The limit is checked before narrowing to 16 bits; 70000 would otherwise turn into port 4464.
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value > kLastPort) return std::nullopt;
  return static_cast<std::uint16_t>(value);
}

GatewayRules GatewayRules::loopback_only() {
  GatewayRules rules;
  // The name needs a rule of its own since names are not compared with networks. The direction
  // stays empty, so both connecting and listening are allowed.
  for (const char* host : {"127.0.0.0/8", "::1", "localhost"}) {
    Rule r;
    r.allow = true;
    parse_hosts(host, r);
    r.first_port = kFirstUnprivilegedPort;
    r.last_port = kLastPort;
    rules.rules_.push_back(r);
  }
  return rules;
}

std::optional<GatewayRules> GatewayRules::parse(std::string_view text, std::string& problem) {
  GatewayRules rules;
  std::istringstream in{std::string(text)};
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    // The comment goes before the split, so a line holding nothing else yields no words and is
    // skipped, yet still counts in the reported line number.
    if (const std::size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream words_in(line);
    std::vector<std::string> words;
    for (std::string w; words_in >> w;) words.push_back(w);
    if (words.empty()) continue;
    Rule r;
    if (std::string why = parse_rule(words, r); !why.empty()) {
      problem = "line " + std::to_string(number) + ": " + why;
      return std::nullopt;
    }
    rules.rules_.push_back(r);
  }
  return rules;
}

std::optional<GatewayRules> rules_in_force(const std::filesystem::path& file, bool named, std::string& problem) {
  std::error_code ec;
  // A named file that is missing goes on to the open below and is reported there. An existing but
  // empty file gives an empty list, which refuses every request, unlike a missing one.
  if (!named && !std::filesystem::exists(file, ec)) return GatewayRules::loopback_only();
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    problem = file.string() + ": cannot be read";
    return std::nullopt;
  }
  std::ostringstream text;
  text << in.rdbuf();
  std::optional<GatewayRules> rules = GatewayRules::parse(text.str(), problem);
  if (!rules) problem = file.string() + " " + problem;
  return rules;
}

bool GatewayRules::allows(Direction direction, std::string_view host, std::uint16_t port) const {
  for (const Rule& r : rules_)
    if (matches(r, direction, host, port)) return r.allow;
  return false;
}

}  // namespace qv::gateway
