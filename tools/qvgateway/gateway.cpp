#include "gateway.hpp"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <initializer_list>

#include "qv/block_codec.hpp"
#include "qv/exchange_table_fields.hpp"
#include "qv/fire_loop.hpp"
#include "qv/os_socket_queue.hpp"
#include "qv/records.hpp"
#include "qv/runtime.hpp"
#include "qv/text.hpp"

namespace qv::gateway {

namespace {

using asio::ip::tcp;

constexpr std::string_view kServerType = "GATEWAY";
constexpr std::string_view kEigenvalue = "GW";
constexpr std::string_view kReceiveVeto = "GATEWAY_RECEIVE";
constexpr std::string_view kReceiveAddress = "Circuits\\GatewayVetos\\In\\Receive";
constexpr std::string_view kTickAddress = "Circuits\\Gateway\\Pass\\Tick";
constexpr std::string_view kReceiveFunction = "QVGW_RECEIVE";
constexpr std::string_view kTickFunction = "QVGW_TICK";
constexpr std::string_view kReadyLine = "ready";
constexpr std::string_view kRestartedText = "the gateway restarted";

constexpr std::int64_t kArrivedConnect = 1;
constexpr std::int64_t kArrivedData = 2;
constexpr std::int64_t kArrivedVeto = 3;
constexpr int kDeclareConnection = 4;
constexpr int kDeclareCircuit = 2;
constexpr int kDeclareVeto = 3;
constexpr int kDeclareResistance = 1;

// A peer that does not read cannot make the gateway and the kernel hold more than this for one
// connection.
constexpr std::size_t kMaxQueuedBytes = 1024 * 1024;
constexpr std::size_t kMaxWaitingBlocks = 4096;
// A listening connection serves at most this many clients at once; more are closed at once.
constexpr std::size_t kMaxClientsPerBind = 256;
// A failing accept is tried again after this pause, doubled while it keeps failing up to the longest.
constexpr auto kFirstAcceptPause = std::chrono::milliseconds(10);
constexpr auto kLongestAcceptPause = std::chrono::milliseconds(1000);
// A read whose records the folder refuses is tried again after this pause, doubled up to the
// longest, for at most the hold limit; then its connection is closed.
constexpr auto kFirstAppendPause = std::chrono::milliseconds(10);
constexpr auto kLongestAppendPause = std::chrono::milliseconds(1000);
// An idle pass waits this long for the network before it reads the table again.
constexpr auto kIdleWait = std::chrono::milliseconds(1);
// After this long without work the gateway looks at the table less often.
constexpr auto kSettling = std::chrono::milliseconds(200);
constexpr auto kDeepIdleWait = std::chrono::milliseconds(3);
// A waiting gateway still reads the table this often, whatever the folder's file system reports.
constexpr auto kLongestIdle = std::chrono::milliseconds(100);
// How often the owners' processes are looked for. An owner is taken for dead when two looks in a
// row miss it, so a mark being taken at the moment of a look does not end its connections.
constexpr auto kLivenessInterval = std::chrono::milliseconds(500);

constexpr std::size_t kBlockWidth = exchange_tables::kDataWidth;

Value call(Runtime& rt, std::string_view name, std::initializer_list<Value> args = {}) {
  const std::vector<Value> values(args);
  return rt.call(name, values);
}

std::string joined_bytes(const std::vector<std::string>& blocks) {
  std::string bytes;
  for (const std::string& b : blocks) bytes += decode_block(b);
  return bytes;
}

bool is_silent(const std::error_code& ec) { return ec == asio::error::operation_aborted; }

}  // namespace

Gateway::Gateway(Runtime& rt, asio::io_context& io, GatewaySettings settings, std::ostream& ready, std::ostream& log)
    : rt_(rt),
      io_(io),
      ready_(ready),
      settings_(std::move(settings)),
      log_(log),
      signals_(io, SIGTERM, SIGINT, SIGHUP),
      writer_(rt) {
  // The timer service is made now, while descriptors are to be had: the pauses that need it
  // come when they have run out.
  asio::steady_timer{io_};
}

void Gateway::serve(const std::string& folder) {
  signals_.async_wait([this](const std::error_code& ec, int number) {
    if (!ec) on_signal(number);
  });
  message_table_ = std::filesystem::path(folder) / exchange_tables::kMessageFile;
  liveness_.emplace((std::filesystem::path(folder) / exchange_tables::kDirectoryFile).string());
  declare(folder);
  end_previous_connections();
  qv_fireon(rt_);
  stop_everything();
}

// The sockets of a previous gateway died with it. Its connections' owners hear so, an accepted
// client's bound server gets the disconnect as well, and the connect requests are marked, so a
// later start does not tell them again.
void Gateway::end_previous_connections() {
  for (const HeldConnection& held : writer_.held_by(kGatewayName)) {
    log_.line(held.owner, "restart: connection " + std::to_string(held.number) +
                              " was held by a previous gateway; its owner is told it is closed");
    tell(held.owner, held.number, kClosedVeto, kRestartedText);
    if (held.accepted_client) writer_.append({{RecordKind::Disconnect, held.owner, held.number, {}}});
    writer_.mark_consumed(held.number);
  }
}

void Gateway::on_signal(int number) {
  if (number != SIGHUP) {
    stopping_ = true;
    return;
  }
  reload_rules();
  signals_.async_wait([this](const std::error_code& ec, int next) {
    if (!ec) on_signal(next);
  });
}

// A file with a wrong line changes nothing: the rules in force stay.
void Gateway::reload_rules() {
  std::string problem;
  if (std::optional<GatewayRules> rules = rules_in_force(settings_.rules_file, settings_.rules_named, problem)) {
    settings_.rules = std::move(*rules);
    log_.line(kGatewayName, "rules reloaded: " + std::to_string(settings_.rules.size()) + " from " +
                                settings_.rules_file.string());
    return;
  }
  log_.line(kGatewayName, "rules not reloaded, the rules in force stay: " + problem);
}

void Gateway::declare(const std::string& folder) {
  rt_.functions().set(kReceiveFunction, [this](Runtime&, Args) {
    on_receive();
    return Value();
  });
  rt_.functions().set(kTickFunction, [this](Runtime&, Args) {
    on_tick();
    return Value();
  });
  call(rt_, "QV_SVSP", {folder});
  // A restarted gateway is the same server: the directory lists it once. The server is made
  // before the level is set, so no second entry is written.
  const bool listed = writer_.registered(kGatewayName);
  if (!listed) call(rt_, "QV_SVSL", {"2"});
  call(rt_, "QV_NEWSERVER", {kGatewayName, kServerType, kEigenvalue});
  if (listed) call(rt_, "QV_SVSL", {"2"});
  server_ = rt_.active_server();

  // No input channel: a data block is read from its record as it was written, before the exchange
  // step would trim it, and nothing is stored.
  rt_.set_global(Global::Flag, Value(kDeclareConnection));
  rt_.set_global(Global::Flag3, Value(kDeclareVeto));
  call(rt_, "QV_NEWVETO", {kReceiveVeto});
  call(rt_, "QV_NEWCIRCUIT", {"GatewayVetos"});
  call(rt_, "QV_NEWBRANCH", {"In"});
  call(rt_, "QV_NRESIS", {"Receive"});

  rt_.set_global(Global::Flag3, Value(kDeclareCircuit));
  call(rt_, "QV_NEWCIRCUIT", {"Gateway"});
  call(rt_, "QV_MSWITCH", {"ON"});
  call(rt_, "QV_NEWBRANCH", {"Pass"});
  call(rt_, "QV_BSWITCH", {"ON"});
  call(rt_, "QV_NRESIS", {"Tick"});

  rt_.set_global(Global::Flag3, Value(kDeclareResistance));
  call(rt_, "QV_RECVETO", {kReceiveVeto});
  call(rt_, "QV_NEWR", {std::string(kReceiveFunction) + "()", kReceiveAddress});
  call(rt_, "QV_NEWR", {std::string(kTickFunction) + "()", kTickAddress});
}

// --- from the servers ------------------------------------------------------------------------

void Gateway::on_receive() {
  Array& me = rt_.active_server_record();
  const std::int64_t kind = me[server::kArrivalKind].integer();
  if (kind == kArrivedConnect) {
    const std::string sender(trim(rt_.sysmem(slot::kSenderName).text()));
    if (const std::string why = over_cap(sender); !why.empty()) {
      // Refused, the number never joins the gateway's list: later records on it are passed over.
      const std::int64_t number = me[server::kHandledRecord].integer();
      call(rt_, "QV_REFCON");
      log_.line(sender, "refused connection " + std::to_string(number) + ": " + why);
      tell(sender, number, kErrorVeto, why);
      return;
    }
    call(rt_, "QV_ACCCON");
    auto link = std::make_shared<Link>();
    link->number = me[server::kCurrentConnection].integer();
    link->server = sender;
    links_[link->number] = link;
    return;
  }
  // The exchange step has made the record's sender the only partner.
  const Value& partners = rt_.sysmem(slot::kPartners);
  const std::string sender =
      partners.is_array() && partners.array()->size() >= 1 ? std::string(trim(partners.array()->at(1).text())) : "";
  const LinkRef link = find(me[server::kCurrentConnection].integer());
  if (!link) return;
  if (kind == kArrivedData) {
    if (from_owner(*link, sender, "data")) take_data_block(link, writer_.data_of(me[server::kReadPosition].integer()));
    return;
  }
  if (kind == kArrivedVeto) {
    const std::string name = upper(trim(me[server::kLastVeto].text()));
    if (from_owner(*link, sender, name)) command(link, name);
  }
}

// Only the server that opened a connection may drive it. Another server's command is answered
// on the number it used, so it hears why; its data blocks are dropped with a log line.
bool Gateway::from_owner(const Link& link, const std::string& sender, std::string_view what) {
  if (lookup_key(sender) == lookup_key(link.server)) return true;
  const std::string why = "connection " + std::to_string(link.number) + " belongs to " + link.server;
  log_.line(sender, "refused " + std::string(what) + " on connection " + std::to_string(link.number) + ": " + why);
  if (what != "data") tell(sender, link.number, kErrorVeto, "not allowed: " + why);
  return false;
}

// Runs after every exchange step: connections the step closed are forgotten, and the network
// gets its turn.
void Gateway::on_tick() {
  if (!announced_) {
    announced_ = true;
    ready_ << kReadyLine << std::endl;
  }
  forget_disconnected();
  close_links_of_dead_owners();
  settle_owed_notices();
  const std::int64_t position = rt_.active_server_record()[server::kReadPosition].integer();
  const bool table_moved = position != last_position_;
  last_position_ = position;
  resume_consumed_reads();
  wait_when_idle(table_moved);
  if (stopping_) {
    stop_everything();
    call(rt_, "QV_SHUTDOWN");
  }
}

// A server that died cannot close what it opened: its listeners and connections, and the
// clients accepted for it, are closed here, so a restarted program can listen on the same port.
// Its connect requests are marked, so a later gateway does not report them either; nobody is
// told, as nobody is left to hear it.
void Gateway::close_links_of_dead_owners() {
  const auto now = std::chrono::steady_clock::now();
  if (links_.empty() || now - liveness_checked_ < kLivenessInterval) return;
  liveness_checked_ = now;
  std::map<std::string, std::string> owners;  // by lookup key: the name as the owner wrote it
  for (const auto& [number, link] : links_) owners.emplace(lookup_key(link->server), link->server);
  std::set<std::string> missing;
  for (const auto& [key, name] : owners) {
    if (liveness_->alive(name)) continue;
    missing.insert(key);
    if (!missing_owners_.contains(key)) continue;
    std::vector<LinkRef> owned;
    for (const auto& [number, link] : links_)
      if (lookup_key(link->server) == key) owned.push_back(link);
    log_.line(name, "the server's process has ended: closing its " + std::to_string(owned.size()) + " connections");
    for (const LinkRef& link : owned) {
      close_network(link);
      writer_.mark_consumed(link->number);
      drop_from_open_connections(link->number);
      forget(link->number);
    }
  }
  missing_owners_ = std::move(missing);
}

void Gateway::take_data_block(const LinkRef& link, std::string block) {
  if (link->args.size() >= kMaxWaitingBlocks) {
    link->args.clear();
    tell(*link, kErrorVeto, "too many data blocks without a command; they were dropped");
  }
  link->args.push_back(std::move(block));
}

void Gateway::forget_disconnected() {
  const ArrayRef& list = rt_.active_server_record()[server::kOpenConnections].array();
  std::vector<std::int64_t> gone;
  for (const auto& [number, link] : links_) {
    bool listed = false;
    if (list)
      for (const Value& n : list->items()) listed = listed || n.integer() == number;
    if (!listed) gone.push_back(number);
  }
  for (const std::int64_t number : gone) forget(number);
}

void Gateway::resume_consumed_reads() {
  std::vector<LinkRef> waiting;
  std::vector<std::int64_t> numbers;
  for (const auto& [number, link] : links_)
    if (link->unconsumed != 0) {
      waiting.push_back(link);
      numbers.push_back(link->unconsumed);
    }
  if (waiting.empty()) return;
  const std::vector<bool> consumed = writer_.consumed(numbers);
  for (std::size_t i = 0; i < waiting.size(); ++i)
    if (consumed[i]) {
      waiting[i]->unconsumed = 0;
      read_next(waiting[i]);
    }
}

// The network's handlers run here. A pass with nothing to do waits in the network until it has
// work or the message table changes (its size: every append changes it); the table is only read
// again then, or after kLongestIdle. The look at the size comes every millisecond, every few
// once the gateway has been idle for a while. While a server still has records to consume, the
// marks it writes are looked for at every pass instead.
void Gateway::wait_when_idle(bool table_moved) {
  const std::size_t ran = io_.poll();
  const auto now = std::chrono::steady_clock::now();
  const bool consumption_pending =
      std::any_of(links_.begin(), links_.end(), [](const auto& entry) { return entry.second->unconsumed != 0; });
  if (table_moved || ran > 0 || stopping_) {
    busy_at_ = now;
  } else if (consumption_pending) {
    if (io_.run_one_for(kIdleWait) > 0) io_.poll();
  } else {
    const auto wait = now - busy_at_ > kSettling ? kDeepIdleWait : kIdleWait;
    const auto give_up = now + kLongestIdle;
    while (!stopping_ && table_size() == table_size_ && std::chrono::steady_clock::now() < give_up)
      if (io_.run_one_for(wait) > 0) {
        io_.poll();
        break;
      }
  }
  // Taken before the next exchange step reads the table, so no append can slip between.
  table_size_ = table_size();
}

std::uintmax_t Gateway::table_size() const {
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(message_table_, ec);
  return ec ? 0 : size;
}

void Gateway::stop_everything() {
  for (const auto& [number, link] : links_) close_network(link);
  links_.clear();
  signals_.cancel();
}

// --- commands ----------------------------------------------------------------------------------

void Gateway::command(const LinkRef& link, const std::string& name) {
  const std::vector<std::string> args = std::move(link->args);
  link->args.clear();
  const auto address_and_port = [&](std::string& host, std::string& port) {
    if (args.size() < 2) return false;
    host = std::string(trim(decode_block(args[args.size() - 2])));
    port = std::string(trim(decode_block(args.back())));
    return true;
  };
  std::string host, port;
  if (name == "CONNECT") {
    if (!address_and_port(host, port)) return fail(link, "connect: an address and a port are expected");
    if (!allowed(link, Direction::Connect, host, port)) return;
    return connect(link, host, port);
  }
  if (name == "BIND") {
    if (!address_and_port(host, port)) return fail(link, "bind: an address and a port are expected");
    if (!allowed(link, Direction::Listen, host, port)) return;
    return bind(link, host, port);
  }
  if (name == "SENDDATA" || name == "SENDVETO") return send(link, joined_bytes(args));
  if (name == "CLOSE") return close_command(link);
  if (name == "MULTISENDON" || name == "MULTISENDOFF") link->multisend = name == "MULTISENDON";
  if (name == "FEEDBACKON" || name == "FEEDBACKOFF") link->feedback = name == "FEEDBACKON";
}

bool Gateway::allowed(const LinkRef& link, Direction direction, const std::string& host, const std::string& port) {
  const std::string what = direction == Direction::Connect ? "connect " : "bind ";
  const std::optional<std::uint16_t> number = port_number(port);
  std::string why;
  if (!number)
    why = what + host + ":" + port + ": the port is not a number";
  else if (!settings_.rules.allows(direction, host, *number))
    why = "not allowed by the gateway's rules: " + host + ":" + port;
  if (why.empty()) return true;
  log_.line(link->server, "refused " + what + host + ":" + port + " on connection " + std::to_string(link->number) +
                              ": " + why);
  tell(*link, kErrorVeto, why);
  link->failure_told = true;
  return false;
}

void Gateway::connect(const LinkRef& link, const std::string& host, const std::string& port) {
  if (link->socket || link->acceptor || link->connecting) return fail(link, "connect " + host + ":" + port + ": already open");
  link->peer = host + ":" + port;
  link->connecting = true;
  link->resolver.emplace(io_);
  link->resolver->async_resolve(host, port, [this, link](const std::error_code& ec, tcp::resolver::results_type found) {
    if (link->forgotten || is_silent(ec)) return;
    if (ec) return fail(link, "connect " + link->peer + ": " + ec.message());
    link->socket.emplace(io_);
    asio::async_connect(*link->socket, found, [this, link](const std::error_code& error, const tcp::endpoint&) {
      if (link->forgotten || is_silent(error)) return;
      link->connecting = false;
      if (error) return fail(link, "connect " + link->peer + ": " + error.message());
      link->failure_told = false;
      log_.line(link->server, "connected " + link->peer + " on connection " + std::to_string(link->number));
      tell(*link, kConnectedVeto);
      read_next(link);
      write_next(link);
    });
  });
}

void Gateway::bind(const LinkRef& link, const std::string& host, const std::string& port) {
  if (link->socket || link->acceptor) return fail(link, "bind " + host + ":" + port + ": already open");
  link->peer = host + ":" + port;
  link->resolver.emplace(io_);
  link->resolver->async_resolve(host, port, [this, link](const std::error_code& ec, tcp::resolver::results_type found) {
    if (link->forgotten || is_silent(ec)) return;
    if (ec) return fail(link, "bind " + link->peer + ": " + ec.message());
    std::error_code error;
    const tcp::endpoint where = found.begin()->endpoint();
    tcp::acceptor& acceptor = link->acceptor.emplace(io_);
    acceptor.open(where.protocol(), error);
    if (!error) acceptor.set_option(tcp::acceptor::reuse_address(true), error);
    if (!error) acceptor.bind(where, error);
    if (!error) acceptor.listen(asio::socket_base::max_listen_connections, error);
    if (!error) {
      link->failure_told = false;
      log_.line(link->server, "listening " + link->peer + " on connection " + std::to_string(link->number));
      tell(*link, kListeningVeto);
      return accept_next(link);
    }
    link->acceptor.reset();
    fail(link, "bind " + link->peer + ": " + error.message());
  });
}

// Each accepted client becomes a connection of its own: a connect request to the bound server.
std::string Gateway::over_cap(const std::string& owner) const {
  if (links_.size() >= settings_.max_links)
    return "too many connections: the gateway serves at most " + std::to_string(settings_.max_links);
  const std::string key = lookup_key(owner);
  const auto owned = std::count_if(links_.begin(), links_.end(),
                                   [&](const auto& entry) { return lookup_key(entry.second->server) == key; });
  if (static_cast<std::size_t>(owned) >= settings_.max_links_per_owner)
    return "too many connections: the gateway serves at most " + std::to_string(settings_.max_links_per_owner) +
           " for " + owner;
  return {};
}

void Gateway::accept_next(const LinkRef& listener) {
  listener->acceptor->async_accept([this, listener](const std::error_code& ec, tcp::socket socket) {
    if (listener->forgotten || is_silent(ec) || !listener->acceptor) return;
    if (ec) return accept_failed(listener, ec);
    listener->accept_backoff = {};
    std::string refusal;
    if (clients_of(listener->number).size() >= kMaxClientsPerBind)
      refusal = std::to_string(kMaxClientsPerBind) + " clients are served already";
    else
      refusal = over_cap(listener->server);
    if (!refusal.empty()) {
      log_.line(listener->server, "refused a client of " + listener->peer + ": " + refusal);
      std::error_code ignored;
      socket.close(ignored);
      return accept_next(listener);
    }
    const std::int64_t number = writer_.append({{RecordKind::Connect, listener->server, 0, {}}}).last;
    if (number != 0) {
      auto client = std::make_shared<Link>();
      client->number = number;
      client->server = listener->server;
      client->bind = listener->number;
      client->opened_by_gateway = true;
      std::error_code where_error;
      const tcp::endpoint remote = socket.remote_endpoint(where_error);
      client->peer = remote.address().to_string() + ":" + std::to_string(remote.port());
      client->socket.emplace(std::move(socket));
      links_[number] = client;
      log_.line(client->server, "accepted " + client->peer + " on connection " + std::to_string(number) +
                                    " of listening connection " + std::to_string(listener->number));
      read_next(client);
    }
    accept_next(listener);
  });
}

// A failing accept (no descriptors left, say) is tried again after a pause that doubles up to a
// bound; the server hears of it once, when the failures start.
void Gateway::accept_failed(const LinkRef& listener, const std::error_code& ec) {
  if (listener->accept_backoff.count() == 0) {
    log_.line(listener->server, "accept " + listener->peer + " failed, trying again after a pause: " + ec.message());
    tell(*listener, kErrorVeto, "accept " + listener->peer + ": " + ec.message());
    listener->accept_backoff = kFirstAcceptPause;
  } else {
    listener->accept_backoff = std::min(listener->accept_backoff * 2, kLongestAcceptPause);
  }
  listener->accept_pause.emplace(io_, listener->accept_backoff);
  // The wait holds the listener weakly: the listener owns the timer, and a handler that owned
  // the listener would free the timer from inside the timer service as it shuts down.
  listener->accept_pause->async_wait([this, weak = std::weak_ptr(listener)](const std::error_code& error) {
    const LinkRef held = weak.lock();
    if (!held || held->forgotten || error || !held->acceptor) return;
    accept_next(held);
  });
}

// What the bound server sends goes to every accepted client with MULTISEND on, else only to the
// client of the connection it was sent on.
void Gateway::send(const LinkRef& link, const std::string& bytes) {
  const Link* bound = link->acceptor ? link.get() : bind_of(*link);
  if (bound && bound->multisend) {
    for (const LinkRef& client : clients_of(bound->number)) queue_write(client, bytes);
    return;
  }
  if (link->acceptor) return fail(link, "send " + link->peer + ": no client on a listening connection");
  if (!link->socket && !link->connecting)
    return fail(link, "send" + (link->peer.empty() ? std::string() : " " + link->peer) + ": not connected");
  queue_write(link, bytes);
}

// The bound counts what the kernel holds for the peer too, or a large send buffer would hide a
// peer that reads nothing.
void Gateway::queue_write(const LinkRef& target, const std::string& bytes) {
  if (bytes.empty()) return;
  const std::size_t in_kernel =
      target->socket && target->socket->is_open() ? os::unsent_socket_bytes(target->socket->native_handle()) : 0;
  const std::size_t waiting = target->queued + in_kernel;
  if (waiting + bytes.size() > kMaxQueuedBytes) {
    fail(target, "send " + target->peer + ": the peer is not reading; " + std::to_string(waiting) +
                     " bytes are waiting");
    if (target->opened_by_gateway) disconnect(target);
    return;
  }
  target->out.push_back(bytes);
  target->queued += bytes.size();
  write_next(target);
}

void Gateway::write_next(const LinkRef& link) {
  if (link->writing || link->connecting || link->out.empty() || !link->socket || !link->socket->is_open()) return;
  link->writing = true;
  asio::async_write(*link->socket, asio::buffer(link->out.front()), [this, link](const std::error_code& ec, std::size_t n) {
    link->writing = false;
    if (link->forgotten || is_silent(ec)) return;
    if (ec) {
      fail(link, "send " + link->peer + ": " + ec.message());
      if (link->opened_by_gateway) disconnect(link);
      return;
    }
    link->queued -= n;
    link->out.pop_front();
    const Link* bound = bind_of(*link);
    if (link->feedback || (bound && bound->feedback)) tell(*link, kSentVeto);
    write_next(link);
  });
}

// Bytes from the network go to the server as data blocks and DATA_ARRIVAL; the next read waits
// until the server has consumed them, so a fast peer meets a slow server's pace.
void Gateway::read_next(const LinkRef& link) {
  if (link->reading || link->unconsumed != 0 || !link->held_back.empty() || !link->socket || !link->socket->is_open()) return;
  link->reading = true;
  link->socket->async_read_some(asio::buffer(link->in), [this, link](const std::error_code& ec, std::size_t n) {
    link->reading = false;
    if (link->forgotten || is_silent(ec)) return;
    if (ec == asio::error::eof) return peer_gone(link);
    if (ec) {
      fail(link, "receive " + link->peer + ": " + ec.message());
      if (link->opened_by_gateway) disconnect(link);
      return;
    }
    std::vector<OutgoingRecord> records;
    for (std::string& block : encode_blocks(std::string_view(link->in.data(), n), kBlockWidth))
      records.push_back({RecordKind::Data, link->server, link->number, std::move(block)});
    records.push_back({RecordKind::Veto, link->server, link->number, std::string(kDataArrivalVeto)});
    deliver(link, std::move(records));
  });
}

void Gateway::deliver(const LinkRef& link, std::vector<OutgoingRecord> records) {
  const ExchangeWriter::Appended done = writer_.append(records);
  if (done.count > 0) link->unconsumed = done.last;
  if (done.count == records.size()) {
    link->held_back.clear();
    link->append_backoff = {};
    return read_next(link);
  }
  records.erase(records.begin(), records.begin() + static_cast<std::ptrdiff_t>(done.count));
  link->held_back = std::move(records);
  const auto now = std::chrono::steady_clock::now();
  if (link->append_backoff.count() == 0) {
    log_.line(link->server, "the folder takes no records; connection " + std::to_string(link->number) +
                                " stops reading until it does");
    link->held_since = now;
    link->append_backoff = kFirstAppendPause;
  } else {
    link->append_backoff = std::min(link->append_backoff * 2, kLongestAppendPause);
  }
  if (now - link->held_since > settings_.hold_limit) return give_up_delivery(link);
  link->append_pause.emplace(io_, link->append_backoff);
  // Held weakly, as the accept pause is.
  link->append_pause->async_wait([this, weak = std::weak_ptr(link)](const std::error_code& ec) {
    const LinkRef held = weak.lock();
    if (!held || held->forgotten || ec || held->held_back.empty()) return;
    deliver(held, std::move(held->held_back));
  });
}

// The peer's bytes cannot reach the server in order: the connection is closed, and the server
// hears why as soon as the folder takes records again.
void Gateway::give_up_delivery(const LinkRef& link) {
  const std::string why = "receive " + link->peer + ": the folder took no records for " +
                          std::to_string(settings_.hold_limit.count()) +
                          " s; the connection was closed";
  log_.line(link->server, "closing connection " + std::to_string(link->number) + ": " + why);
  link->held_back.clear();
  link->failure_told = true;
  close_network(link);
  std::vector<OutgoingRecord> notice;
  for (std::string& block : encode_blocks(why, kBlockWidth))
    notice.push_back({RecordKind::Data, link->server, link->number, std::move(block)});
  notice.push_back({RecordKind::Veto, link->server, link->number, std::string(kErrorVeto)});
  if (link->opened_by_gateway) notice.push_back({RecordKind::Disconnect, link->server, link->number, {}});
  owed_.push_back(std::move(notice));
  if (link->opened_by_gateway) {
    if (const ArrayRef& list = rt_.server_record(server_)->at(server::kOpenConnections).array())
      for (std::size_t i = list->size(); i >= 1; --i)
        if (list->at(i).integer() == link->number) list->erase(i);
    forget(link->number);
  }
}

void Gateway::settle_owed_notices() {
  while (!owed_.empty()) {
    std::vector<OutgoingRecord>& first = owed_.front();
    const std::size_t written = writer_.append(first).count;
    first.erase(first.begin(), first.begin() + static_cast<std::ptrdiff_t>(written));
    if (!first.empty()) return;
    owed_.erase(owed_.begin());
  }
}

void Gateway::close_network(const LinkRef& link) {
  if ((link->socket && link->socket->is_open()) || (link->acceptor && link->acceptor->is_open()))
    log_.line(link->server, "closed " + link->peer + " on connection " + std::to_string(link->number));
  std::error_code ignored;
  if (link->resolver) link->resolver->cancel();
  if (link->accept_pause) link->accept_pause->cancel();
  if (link->append_pause) link->append_pause->cancel();
  link->held_back.clear();
  if (link->socket) link->socket->close(ignored);
  if (link->acceptor) link->acceptor->close(ignored);
  link->socket.reset();
  link->acceptor.reset();
  // Freed while the network still runs: a link that outlives it must not take a timer along.
  link->accept_pause.reset();
  link->append_pause.reset();
  link->connecting = false;
  link->out.clear();
  link->queued = 0;
  link->unconsumed = 0;
}

// CLOSE from the server; the connection itself is forgotten at its disconnect record.
void Gateway::close_command(const LinkRef& link) {
  if (link->acceptor)
    for (const LinkRef& client : clients_of(link->number)) {
      close_network(client);
      disconnect(client);
    }
  close_network(link);
}

void Gateway::peer_gone(const LinkRef& link) {
  tell(*link, kClosedVeto, "closed by " + link->peer);
  close_network(link);
  if (link->opened_by_gateway) disconnect(link);
}

// Ends a connection the gateway opened: the disconnect record, then it is gone here too.
void Gateway::disconnect(const LinkRef& link) {
  writer_.append({{RecordKind::Disconnect, link->server, link->number, {}}});
  drop_from_open_connections(link->number);
  forget(link->number);
}

void Gateway::drop_from_open_connections(std::int64_t number) {
  if (const ArrayRef& list = rt_.server_record(server_)->at(server::kOpenConnections).array())
    for (std::size_t i = list->size(); i >= 1; --i)
      if (list->at(i).integer() == number) list->erase(i);
}

void Gateway::forget(std::int64_t number) {
  const LinkRef link = find(number);
  if (!link) return;
  if (link->acceptor)
    for (const LinkRef& client : clients_of(number)) client->bind = 0;
  link->forgotten = true;
  close_network(link);
  links_.erase(number);
}

// --- to the servers ------------------------------------------------------------------------------

void Gateway::tell(const Link& link, std::string_view veto, std::string_view text) {
  tell(link.server, link.number, veto, text);
}

void Gateway::tell(const std::string& server, std::int64_t number, std::string_view veto, std::string_view text) {
  std::vector<OutgoingRecord> records;
  for (std::string& block : encode_blocks(text, kBlockWidth))
    records.push_back({RecordKind::Data, server, number, std::move(block)});
  records.push_back({RecordKind::Veto, server, number, std::string(veto)});
  writer_.append(records);
}

// A failed link tells its server once; sends that come after find it closed and say nothing more.
void Gateway::fail(const LinkRef& link, const std::string& text) {
  close_network(link);
  if (link->failure_told) return;
  link->failure_told = true;
  log_.line(link->server, "failed connection " + std::to_string(link->number) + ": " + text);
  tell(*link, kErrorVeto, text);
}

Gateway::LinkRef Gateway::find(std::int64_t number) const {
  const auto it = links_.find(number);
  return it == links_.end() ? nullptr : it->second;
}

const Link* Gateway::bind_of(const Link& link) const {
  if (link.bind == 0) return nullptr;
  return find(link.bind).get();
}

std::vector<Gateway::LinkRef> Gateway::clients_of(std::int64_t bind_number) const {
  std::vector<LinkRef> clients;
  for (const auto& [number, link] : links_)
    if (link->bind == bind_number && bind_number != 0) clients.push_back(link);
  return clients;
}

}  // namespace qv::gateway
