/*
 * Puts connect and listen requests to sets of gateway rules and compares the verdicts with tables
 * written out by hand. A set comes either from loopback_only, which needs no text, or from
 * GatewayRules::parse, which takes the text of a rule file and on failure leaves a message in its
 * second argument. Verdict tables go through expect_verdicts, while the error table compares
 * messages directly. port_number is tested apart from any rule.
 */
#include "gateway_rules.hpp"

#include <gtest/gtest.h>

#include <string>

namespace qv::gateway {
namespace {

constexpr Direction kConnect = Direction::Connect;
constexpr Direction kListen = Direction::Listen;

struct Request {
  Direction direction;
  std::string host;
  std::uint16_t port;
  bool allowed;
};

// Uses EXPECT rather than ASSERT, so one wrong verdict does not hide the rows after it; the trace
// names the request that failed.
void expect_verdicts(const GatewayRules& rules, const std::vector<Request>& requests) {
  for (const Request& r : requests) {
    SCOPED_TRACE((r.direction == kConnect ? "connect " : "listen ") + r.host + ":" + std::to_string(r.port));
    EXPECT_EQ(rules.allows(r.direction, r.host, r.port), r.allowed);
  }
}

TEST(GatewayRules, WithoutAFileOnlyLoopbackAboveThePrivilegedPortsIsAllowed) {
  expect_verdicts(GatewayRules::loopback_only(), {
                                                     {kConnect, "127.0.0.1", 47099, true},
                                                     {kConnect, "127.1.2.3", 1024, true},
                                                     {kConnect, "::1", 8080, true},
                                                     {kConnect, "::ffff:127.0.0.1", 8080, true},
                                                     {kConnect, "LocalHost", 65535, true},
                                                     {kListen, "127.0.0.1", 47004, true},
                                                     {kConnect, "127.0.0.1", 1023, false},
                                                     {kListen, "127.0.0.1", 81, false},
                                                     {kListen, "127.0.0.1", 0, false},
                                                     {kListen, "0.0.0.0", 47004, false},
                                                     {kConnect, "10.0.0.1", 8080, false},
                                                     {kConnect, "::", 8080, false},
                                                     {kConnect, "example.com", 8080, false},
                                                     {kConnect, "localhost.example.com", 8080, false},
                                                 });
}

TEST(GatewayRules, TheFirstMatchingRuleDecides) {
  std::string problem;
  const auto rules = GatewayRules::parse(
      "# the office network, but not its database\n"
      "deny connect 10.1.2.3 5432\n"
      "allow connect 10.0.0.0/8 1024-65535   # unprivileged only\n"
      "allow listen 0.0.0.0 8000-8009\n"
      "ALLOW ANY Printer.Example.com 9100\n"
      "deny any * *\n"
      "allow any * *\n"
      "\n",
      problem);
  ASSERT_TRUE(rules) << problem;
  // Eight lines give six rules, as the comment line and the blank one do not count. The last rule
  // counts although the deny before it matches every request first.
  EXPECT_EQ(rules->size(), 6u);
  expect_verdicts(*rules, {
                              {kConnect, "10.1.2.3", 5432, false},
                              {kConnect, "10.1.2.3", 5433, true},
                              {kConnect, "10.200.0.1", 1024, true},
                              {kConnect, "10.200.0.1", 80, false},
                              {kConnect, "11.0.0.1", 8080, false},
                              {kListen, "0.0.0.0", 8009, true},
                              {kListen, "0.0.0.0", 8010, false},
                              {kConnect, "0.0.0.0", 8000, false},
                              {kConnect, "printer.example.com", 9100, true},
                              {kListen, "PRINTER.example.com", 9100, true},
                              {kConnect, "127.0.0.1", 8080, false},
                          });
}

TEST(GatewayRules, TheLineThatOpensEverything) {
  std::string problem;
  const auto rules = GatewayRules::parse("allow any * *\n", problem);
  ASSERT_TRUE(rules) << problem;
  // The port star takes in 0 as well, and the host star takes both names and addresses.
  expect_verdicts(*rules, {{kConnect, "192.0.2.1", 1, true}, {kListen, "0.0.0.0", 0, true}, {kConnect, "a.example", 80, true}});
}

TEST(GatewayRules, AnEmptyFileAllowsNothing) {
  std::string problem;
  const auto rules = GatewayRules::parse("# nothing yet\n\n", problem);
  ASSERT_TRUE(rules) << problem;
  expect_verdicts(*rules, {{kConnect, "127.0.0.1", 8080, false}});
}

TEST(GatewayRules, AWrongLineRefusesTheWholeFileWithItsNumber) {
  struct Case {
    std::string text, problem;
  } const cases[] = {
      {"allow any * *\nalow connect * *\n", "line 2: 'alow' is neither allow nor deny"},
      {"allow dial * *\n", "line 1: 'dial' is not connect, listen or any"},
      {"\n\nallow connect 10.0.0.0/33 *\n", "line 3: bad network length '33'"},
      {"allow connect ::1/129 *\n", "line 1: bad network length '129'"},
      {"allow connect 10.0.0.0/ *\n", "line 1: bad network length ''"},
      {"allow connect host/8 *\n", "line 1: bad host 'host/8'"},
      {"allow connect exa$mple *\n", "line 1: bad host 'exa$mple'"},
      {"allow connect * 65536\n", "line 1: bad ports '65536'"},
      {"allow connect * 90-80\n", "line 1: bad ports '90-80'"},
      {"allow connect * http\n", "line 1: bad ports 'http'"},
      {"allow connect *\n", "line 1: a rule is four words: allow|deny connect|listen|any HOST PORTS"},
      {"allow connect * * extra\n", "line 1: a rule is four words: allow|deny connect|listen|any HOST PORTS"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Fresh for each case, so a message left by the previous one cannot satisfy the comparison.
    std::string problem;
    EXPECT_FALSE(GatewayRules::parse(c.text, problem));
    EXPECT_EQ(problem, c.problem);
  }
}

TEST(GatewayRules, PortsAreNumbersUpTo65535) {
  // Compared by value because 0 is a valid port and has to be told apart from a failed conversion.
  EXPECT_EQ(port_number("0"), std::uint16_t{0});
  EXPECT_EQ(port_number("65535"), std::uint16_t{65535});
  EXPECT_FALSE(port_number("65536"));
  EXPECT_FALSE(port_number(""));
  EXPECT_FALSE(port_number("80x"));
  EXPECT_FALSE(port_number("-1"));
  EXPECT_FALSE(port_number("http"));
}

}  // namespace
}  // namespace qv::gateway
