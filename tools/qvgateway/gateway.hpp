#pragma once
// The gateway server "TCPIP": a server of the runtime at storage level 2 that accepts the connect
// requests addressed to it (within its caps), takes the data blocks and command vetos of each
// connection through its receive veto, from the connection's owner only, and carries them to
// real TCP connections where its rules allow. What arrives from the network goes back to the
// owner as data blocks and vetos, without a gap.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <asio.hpp>

#include "exchange_writer.hpp"
#include "gateway_link.hpp"
#include "gateway_log.hpp"
#include "gateway_rules.hpp"
#include "qv/server_liveness.hpp"

namespace qv {
class Runtime;
}

namespace qv::gateway {

// The vetos the gateway sends; a server declares those it wants to act on.
inline constexpr std::string_view kDataArrivalVeto = "DATA_ARRIVAL";
inline constexpr std::string_view kConnectedVeto = "SOCKET_CONNECTED";
inline constexpr std::string_view kListeningVeto = "SOCKET_LISTENING";
inline constexpr std::string_view kClosedVeto = "SOCKET_CLOSED";
inline constexpr std::string_view kErrorVeto = "SOCKET_ERROR";
inline constexpr std::string_view kSentVeto = "SOCKET_SENT";

inline constexpr std::string_view kGatewayName = "TCPIP";
// The rules file a folder may hold.
inline constexpr std::string_view kRulesFile = "qvgateway.rules";

inline constexpr std::size_t kDefaultMaxLinks = 2048;
inline constexpr std::size_t kDefaultMaxLinksPerOwner = 512;
// How long a read the folder refuses is held back and tried again before its connection closes.
inline constexpr std::chrono::seconds kDefaultHoldLimit{30};

struct GatewaySettings {
  std::filesystem::path rules_file;  // read again at SIGHUP
  bool rules_named = false;          // given with --rules: it must exist
  GatewayRules rules = GatewayRules::loopback_only();
  // Connections, listening ones and accepted clients included: in all, and of one server.
  std::size_t max_links = kDefaultMaxLinks;
  std::size_t max_links_per_owner = kDefaultMaxLinksPerOwner;
  std::chrono::seconds hold_limit = kDefaultHoldLimit;
};

class Gateway {
 public:
  // `ready` receives one line once the gateway reads the table; `log` a line for each event.
  Gateway(Runtime& rt, asio::io_context& io, GatewaySettings settings, std::ostream& ready, std::ostream& log);
  Gateway(const Gateway&) = delete;
  Gateway& operator=(const Gateway&) = delete;

  // Registers the server in the folder and runs its fire loop until SIGTERM or SIGINT.
  void serve(const std::string& folder);

 private:
  using LinkRef = std::shared_ptr<Link>;

  void declare(const std::string& folder);
  // Tells the owners of the connections a previous gateway of the folder held that they are gone.
  void end_previous_connections();
  void on_signal(int number);
  void reload_rules();
  void on_receive();
  // Whether the command's sender owns the link; a stranger is refused and told so.
  bool from_owner(const Link& link, const std::string& sender, std::string_view what);
  void on_tick();
  // Closes what servers whose process has ended left open.
  void close_links_of_dead_owners();

  void take_data_block(const LinkRef& link, std::string block);
  void forget_disconnected();
  void resume_consumed_reads();
  void wait_when_idle(bool table_moved);
  void stop_everything();
  std::uintmax_t table_size() const;

  void command(const LinkRef& link, const std::string& name);
  // False, after the refusal is told and logged, when the rules do not allow the request.
  bool allowed(const LinkRef& link, Direction direction, const std::string& host, const std::string& port);
  void connect(const LinkRef& link, const std::string& host, const std::string& port);
  void bind(const LinkRef& link, const std::string& host, const std::string& port);
  void accept_next(const LinkRef& listener);
  void accept_failed(const LinkRef& listener, const std::error_code& ec);
  // Why a new connection of `owner` is refused; empty when the caps leave room for it.
  std::string over_cap(const std::string& owner) const;
  void send(const LinkRef& link, const std::string& bytes);
  void queue_write(const LinkRef& target, const std::string& bytes);
  void write_next(const LinkRef& link);
  void read_next(const LinkRef& link);
  // Hands a read's records to the server; what the folder refuses is held back and retried.
  void deliver(const LinkRef& link, std::vector<OutgoingRecord> records);
  void give_up_delivery(const LinkRef& link);
  // Writes the notices that waited for the folder to take records again.
  void settle_owed_notices();
  void close_network(const LinkRef& link);
  void close_command(const LinkRef& link);
  void peer_gone(const LinkRef& link);
  void disconnect(const LinkRef& link);
  void forget(std::int64_t number);
  // Takes the number off the gateway server's own list of open connections.
  void drop_from_open_connections(std::int64_t number);

  // Records to the link's server: the text as data blocks (if any), then the veto.
  void tell(const Link& link, std::string_view veto, std::string_view text = {});
  void tell(const std::string& server, std::int64_t number, std::string_view veto, std::string_view text);
  void fail(const LinkRef& link, const std::string& text);
  LinkRef find(std::int64_t number) const;
  const Link* bind_of(const Link& link) const;
  std::vector<LinkRef> clients_of(std::int64_t bind_number) const;

  Runtime& rt_;
  asio::io_context& io_;
  std::ostream& ready_;
  GatewaySettings settings_;
  GatewayLog log_;
  asio::signal_set signals_;
  ExchangeWriter writer_;
  std::map<std::int64_t, LinkRef> links_;
  // Records for servers whose connection was closed while the folder took none.
  std::vector<std::vector<OutgoingRecord>> owed_;
  std::int64_t server_ = 0;
  std::int64_t last_position_ = -1;
  std::filesystem::path message_table_;
  std::uintmax_t table_size_ = 0;
  std::chrono::steady_clock::time_point busy_at_{};
  std::optional<LivenessProbe> liveness_;
  std::chrono::steady_clock::time_point liveness_checked_{};
  // Owners found without a process at the last look: closed when the next look agrees.
  std::set<std::string> missing_owners_;
  bool announced_ = false;
  bool stopping_ = false;
};

}  // namespace qv::gateway
