// The gateway "TCPIP" with real processes and real TCP on 127.0.0.1: qvrun programs on the
// socket class talk through qvgateway to servers the test runs, and to each other across two
// storage folders, each with its own gateway.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "process.hpp"
#include "qv/block_codec.hpp"
#include "qv/table_layer.hpp"
#include "qv/text.hpp"
#include "temp_dir.hpp"
#include "watched_process.hpp"
#include "test_runtime.hpp"

namespace qv::test {
namespace {

constexpr auto kPatience = std::chrono::seconds(60);
constexpr auto kPollInterval = std::chrono::milliseconds(10);
constexpr int kIoTimeoutMs = 30000;
constexpr int kByteValues = 256;
const std::string kScripts = GATEWAY_SCRIPTS;
const char* const kLoopback = "127.0.0.1";

// A folder with the exchange tables and a "VETOPATH.TXT" naming them; programs run inside it.
class Site {
 public:
  // `base`: where the folder is made, when not in the system's temporary folder.
  explicit Site(const std::filesystem::path& base = {}) : dir_(base) {
    const std::string tables = dir_.file("tables");
    std::filesystem::create_directory(tables);
    const Spawned made = spawn_captured(QVTABLES, {"create", tables}, dir_.file("made.out"), dir_.file("made.err"));
    made_ = wait_status(made.pid) == 0;
    write_file(dir_.file("VETOPATH.TXT"), tables + "\n");
  }
  bool made() const { return made_; }
  std::string path() const { return dir_.path().string(); }
  std::string tables() const { return dir_.file("tables"); }
  std::string file(const std::string& name) const { return dir_.file(name); }

 private:
  TempDir dir_;
  bool made_ = false;
};

Spawned spawn_in(const Site& site, const std::string& tag, const std::string& program, std::vector<std::string> args) {
  const auto back = std::filesystem::current_path();
  std::filesystem::current_path(site.path());
  Spawned spawned = spawn_captured(program, std::move(args), site.file(tag + ".out"), site.file(tag + ".err"));
  std::filesystem::current_path(back);
  return spawned;
}

// A process started in a site's folder, its output captured there; killed if still running.
class Process : public WatchedProcess {
 public:
  Process(const Site& site, const std::string& tag, const std::string& program, std::vector<std::string> args)
      : WatchedProcess(spawn_in(site, tag, program, std::move(args)), {kPatience, kPollInterval}) {}
  bool shows_times(const std::string& text, std::size_t times) const { return shows(text, times); }
  // SIGTERM, then the exit status.
  int terminate() {
    ::kill(static_cast<pid_t>(pid()), SIGTERM);
    return status();
  }
  void pause() { ::kill(static_cast<pid_t>(pid()), SIGSTOP); }
  void hang_up() { ::kill(static_cast<pid_t>(pid()), SIGHUP); }
  // Waits, within the patience, until standard error (the gateway's log) holds the text.
  bool logs(const std::string& text) const {
    const auto give_up = std::chrono::steady_clock::now() + kPatience;
    while (errors().find(text) == std::string::npos) {
      if (std::chrono::steady_clock::now() > give_up) return false;
      std::this_thread::sleep_for(kPollInterval);
    }
    return true;
  }
};

Process gateway_for(const Site& site, const std::string& tag = "gateway", std::vector<std::string> options = {}) {
  options.push_back(site.tables());
  return Process(site, tag, QVGATEWAY, std::move(options));
}

// --- plain TCP on 127.0.0.1 ------------------------------------------------------------------------

class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() { reset(); }
  Fd(Fd&& o) noexcept : fd_(o.fd_) { o.fd_ = -1; }
  Fd& operator=(Fd&& o) noexcept {
    reset();
    fd_ = o.fd_;
    o.fd_ = -1;
    return *this;
  }
  int get() const { return fd_; }
  void reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

sockaddr_in loopback(std::uint16_t port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  ::inet_pton(AF_INET, kLoopback, &a.sin_addr);
  return a;
}

class Listener {
 public:
  // A receive buffer size, when given, is what the accepted connections start with.
  explicit Listener(int receive_buffer = 0) : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
    if (receive_buffer > 0) ::setsockopt(fd_.get(), SOL_SOCKET, SO_RCVBUF, &receive_buffer, sizeof receive_buffer);
    sockaddr_in a = loopback(0);
    ::bind(fd_.get(), reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(fd_.get(), SOMAXCONN);
    socklen_t len = sizeof a;
    ::getsockname(fd_.get(), reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
  }
  std::string port() const { return std::to_string(port_); }
  Fd accept_one() const {
    pollfd p{fd_.get(), POLLIN, 0};
    if (::poll(&p, 1, kIoTimeoutMs) != 1) return Fd();
    return Fd(::accept(fd_.get(), nullptr, nullptr));
  }

 private:
  Fd fd_;
  std::uint16_t port_ = 0;
};

// A port nothing listens on (taken from the system, then closed).
std::string closed_port() { return Listener().port(); }

Fd connect_to(const std::string& port) {
  const auto give_up = std::chrono::steady_clock::now() + kPatience;
  while (std::chrono::steady_clock::now() < give_up) {
    Fd fd(::socket(AF_INET, SOCK_STREAM, 0));
    sockaddr_in a = loopback(static_cast<std::uint16_t>(std::stoi(port)));
    if (::connect(fd.get(), reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) return fd;
    std::this_thread::sleep_for(kPollInterval);
  }
  return Fd();
}

bool write_all(const Fd& fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::send(fd.get(), bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Reads until `count` bytes came or the peer closed or went quiet.
std::string read_bytes(const Fd& fd, std::size_t count) {
  std::string got;
  char buf[4096];
  while (got.size() < count) {
    pollfd p{fd.get(), POLLIN, 0};
    if (::poll(&p, 1, kIoTimeoutMs) != 1) break;
    const ssize_t n = ::recv(fd.get(), buf, sizeof buf, 0);
    if (n <= 0) break;
    got.append(buf, static_cast<std::size_t>(n));
  }
  return got;
}

// What arrives within `quiet` of the last bytes (nothing more once the peer holds back).
std::string read_bytes_for(const Fd& fd, std::chrono::milliseconds quiet) {
  std::string got;
  char buf[4096];
  for (;;) {
    pollfd p{fd.get(), POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(quiet.count())) != 1) break;
    const ssize_t n = ::recv(fd.get(), buf, sizeof buf, 0);
    if (n <= 0) break;
    got.append(buf, static_cast<std::size_t>(n));
  }
  return got;
}

// Echoes one connection until its peer closes; what it saw is kept.
class EchoServer {
 public:
  EchoServer()
      : thread_([this] {
          Fd c = listener_.accept_one();
          char buf[4096];
          for (;;) {
            const ssize_t n = ::recv(c.get(), buf, sizeof buf, 0);
            if (n <= 0) break;
            seen_.append(buf, static_cast<std::size_t>(n));
            if (!write_all(c, std::string(buf, static_cast<std::size_t>(n)))) break;
          }
        }) {}
  ~EchoServer() {
    if (thread_.joinable()) thread_.join();
  }
  std::string port() const { return listener_.port(); }
  std::string seen() {
    thread_.join();
    return seen_;
  }

 private:
  Listener listener_;
  std::string seen_;
  std::thread thread_;
};

std::string every_byte(int copies) {
  std::string bytes;
  for (int c = 0; c < copies; ++c)
    for (int b = 0; b < kByteValues; ++b) bytes += static_cast<char>(b);
  return bytes;
}

// A gateway serving a site, and a program (tcp_client.prg, echoing what comes) connected through
// it to a peer the test holds. The program starts once the gateway serves.
struct EchoingProgram {
  explicit EchoingProgram(std::vector<std::string> gateway_options = {})
      : gateway(gateway_for(site, "gateway", std::move(gateway_options))),
        serving(gateway.shows("ready\n")),
        program(site, "echoing", QVRUN, {kScripts + "/tcp_client.prg", kLoopback, listener.port(), "-"}),
        peer(listener.accept_one()) {}
  // The tables made, the gateway serving, the peer accepted and the program told it is connected.
  bool connected() const {
    return site.made() && serving && peer.get() >= 0 && program.shows("veto SOCKET_CONNECTED\n");
  }

  Site site;
  Process gateway;
  bool serving;
  Listener listener;
  Process program;
  Fd peer;
};

// Limits the size of files the gateway may write; RLIM_INFINITY lifts the limit.
bool limit_file_size(const Process& gateway, rlim_t bytes) {
  const rlimit limit{bytes, RLIM_INFINITY};
  return ::prlimit(static_cast<pid_t>(gateway.pid()), RLIMIT_FSIZE, &limit, nullptr) == 0;
}

// --- tests -------------------------------------------------------------------------------------------

TEST(Gateway, AScriptTalksToAnEchoServerThroughTheGateway) {
  Site site;
  ASSERT_TRUE(site.made());
  Process gateway = gateway_for(site);
  ASSERT_TRUE(gateway.shows("ready\n")) << gateway.errors();
  EchoServer echo;
  const std::string text = "hello  world, with  inner blanks";
  Process client(site, "client", QVRUN, {kScripts + "/tcp_client.prg", kLoopback, echo.port(), text});
  ASSERT_EQ(client.status(), 0) << client.output() << client.errors();
  EXPECT_EQ(client.output(), "ready\nveto SOCKET_CONNECTED\ndata " + text + "\nstopped\n");
  EXPECT_EQ(echo.seen(), text);
  EXPECT_EQ(gateway.terminate(), 0) << gateway.errors();
}

TEST(Gateway, TwoFoldersTwoGatewaysServersTalkBothWays) {
  Site a, b;
  ASSERT_TRUE(a.made() && b.made());
  Process gateway_a = gateway_for(a);
  Process gateway_b = gateway_for(b);
  ASSERT_TRUE(gateway_a.shows("ready\n") && gateway_b.shows("ready\n"));
  const std::string port = closed_port();
  Process hub(a, "hub", QVRUN, {kScripts + "/tcp_server.prg", "Hub", kLoopback, port, "from A: ", "1"});
  ASSERT_TRUE(hub.shows("veto SOCKET_LISTENING\n")) << hub.output() << hub.errors();
  Process caller(b, "caller", QVRUN, {kScripts + "/tcp_client.prg", kLoopback, port, "hello from B"});
  ASSERT_EQ(caller.status(), 0) << caller.errors();
  EXPECT_EQ(caller.output(), "ready\nveto SOCKET_CONNECTED\ndata from A: hello from B\nstopped\n");
  ASSERT_EQ(hub.status(), 0) << hub.errors();
  const std::string heard = hub.output();
  for (const char* line : {"veto SOCKET_LISTENING\n", "THERE ARE CONNECTION\n", "data hello from B\n",
                           "veto DATA_ARRIVAL\n", "veto SOCKET_CLOSED\n", "stopped\n"})
    EXPECT_NE(heard.find(line), std::string::npos) << line << " in\n" << heard;
  EXPECT_EQ(gateway_a.terminate(), 0);
  EXPECT_EQ(gateway_b.terminate(), 0);
}

// Failures reach their server as a text and a veto, while a connection opened before them goes
// on carrying every byte value both ways.
TEST(Gateway, FailuresAreReportedAndTheOtherConnectionsGoOn) {
  Site site;
  ASSERT_TRUE(site.made());
  // The name is allowed, so it is looked up, and the lookup fails.
  write_file(site.tables() + "/qvgateway.rules", "allow connect 127.0.0.1 1024-65535\nallow connect nonexistent.invalid 80\n");
  Process gateway = gateway_for(site);
  ASSERT_TRUE(gateway.shows("ready\n"));
  Listener held;
  Process echoing(site, "echoing", QVRUN, {kScripts + "/tcp_client.prg", kLoopback, held.port(), "-"});
  Fd peer = held.accept_one();
  ASSERT_GE(peer.get(), 0) << echoing.output() << echoing.errors();

  Listener rude;
  const std::string refused = closed_port();
  struct Case {
    std::string name, address, port, expected;
  } const cases[] = {
      {"refused", kLoopback, refused, "data connect 127.0.0.1:" + refused + ": Connection refused\nveto SOCKET_ERROR\n"},
      {"unknown", "nonexistent.invalid", "80", "data connect nonexistent.invalid:80: "},
      {"peer_closes", kLoopback, rude.port(), "veto SOCKET_CLOSED\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Process client(site, c.name, QVRUN, {kScripts + "/tcp_client.prg", c.address, c.port, "-"});
    if (c.name == "peer_closes") Fd(rude.accept_one()).reset();
    ASSERT_EQ(client.status(), 0) << client.errors();
    EXPECT_NE(client.output().find(c.expected), std::string::npos) << client.output();
    EXPECT_NE(client.output().find("stopped\n"), std::string::npos);
  }
  EXPECT_NE(read_file(site.file("unknown.out")).find("veto SOCKET_ERROR\n"), std::string::npos);

  const std::string bytes = every_byte(2);
  ASSERT_TRUE(write_all(peer, bytes));
  EXPECT_EQ(read_bytes(peer, bytes.size()), bytes);
  peer.reset();
  ASSERT_EQ(echoing.status(), 0) << echoing.errors() << gateway.errors();
  EXPECT_NE(echoing.output().find("veto SOCKET_CLOSED\n"), std::string::npos);
  EXPECT_EQ(gateway.terminate(), 0);
}

// A TCP client of a bound program: every byte value goes in and comes back unchanged.
TEST(Gateway, ABoundProgramEchoesEveryByteValueToItsTcpClient) {
  Site site;
  ASSERT_TRUE(site.made());
  Process gateway = gateway_for(site);
  ASSERT_TRUE(gateway.shows("ready\n"));
  const std::string port = closed_port();
  Process server(site, "server", QVRUN, {kScripts + "/tcp_server.prg", "Bytes", kLoopback, port, "-", "1"});
  ASSERT_TRUE(server.shows("veto SOCKET_LISTENING\n")) << server.output() << server.errors();
  Fd client = connect_to(port);
  ASSERT_GE(client.get(), 0);
  const std::string bytes = every_byte(1);
  ASSERT_TRUE(write_all(client, bytes));
  EXPECT_EQ(read_bytes(client, bytes.size()), bytes);
  client.reset();
  EXPECT_EQ(server.status(), 0) << server.errors();
  EXPECT_EQ(gateway.terminate(), 0);
}

// With multisend on, what the bound program sends reaches every accepted client; with feedback
// on, each completed send comes back as a veto.
TEST(Gateway, MultisendReachesEveryClientAndFeedbackAcknowledgesSends) {
  Site site;
  ASSERT_TRUE(site.made());
  Process gateway = gateway_for(site);
  ASSERT_TRUE(gateway.shows("ready\n"));
  const std::string port = closed_port();
  Process server(site, "server", QVRUN,
                 {kScripts + "/tcp_server.prg", "Multi", kLoopback, port, "all: ", "2", "multisend feedback"});
  ASSERT_TRUE(server.shows("veto SOCKET_LISTENING\n")) << server.output() << server.errors();
  Fd first = connect_to(port);
  Fd second = connect_to(port);
  ASSERT_TRUE(server.shows_times("THERE ARE CONNECTION", 2)) << server.output();
  ASSERT_TRUE(write_all(first, "ping"));
  EXPECT_EQ(read_bytes(first, 9), "all: ping");
  EXPECT_EQ(read_bytes(second, 9), "all: ping");
  EXPECT_TRUE(server.shows_times("veto SOCKET_SENT\n", 2)) << server.output();
  first.reset();
  second.reset();
  EXPECT_EQ(server.status(), 0) << server.errors();
  EXPECT_EQ(gateway.terminate(), 0);
}

std::int64_t message_count(const Site& site) {
  TestRuntime reader;
  TableLayer& tables = reader.rt.service<TableLayer>();
  tables.select_free_area();
  if (!tables.open_shared(reader.rt, site.tables() + "/QV2.DBF")) return -1;
  const std::int64_t count = tables.record_count();
  tables.close_all();
  return count;
}

// Writes without blocking until the peer has taken nothing for a while; the bytes written.
std::size_t flood(const Fd& fd) {
  ::fcntl(fd.get(), F_SETFL, ::fcntl(fd.get(), F_GETFL) | O_NONBLOCK);
  const std::string chunk(64 * 1024, 'f');
  std::size_t written = 0;
  auto quiet_since = std::chrono::steady_clock::now();
  while (std::chrono::steady_clock::now() - quiet_since < std::chrono::milliseconds(500)) {
    const ssize_t n = ::send(fd.get(), chunk.data(), chunk.size(), MSG_NOSIGNAL);
    if (n > 0) {
      written += static_cast<std::size_t>(n);
      quiet_since = std::chrono::steady_clock::now();
    } else {
      std::this_thread::sleep_for(kPollInterval);
    }
  }
  return written;
}

// A program that stops consuming holds back its peer: the gateway hands it one read's worth of
// records and reads no more, so neither the table nor the gateway grows with what the peer sends.
TEST(Gateway, APeerFasterThanItsProgramIsHeldBackByTcp) {
  EchoingProgram e;
  ASSERT_TRUE(e.connected());
  const std::int64_t before = message_count(e.site);
  e.program.pause();
  const std::size_t sent = flood(e.peer);
  const std::int64_t grown = message_count(e.site) - before;
  // One read of at most 16 KiB: 66 blocks of up to 250 bytes and the arrival veto.
  constexpr std::int64_t kOneRead = 67;
  EXPECT_GT(sent, std::size_t{16 * 1024});
  EXPECT_LE(grown, kOneRead) << sent << " bytes sent";
  EXPECT_EQ(e.gateway.terminate(), 0);
}

// Clients beyond what one listening connection serves are closed at once; the others go on.
TEST(Gateway, ABoundProgramServesABoundedNumberOfClients) {
  constexpr std::size_t kMaxClients = 256;
  Site site;
  ASSERT_TRUE(site.made());
  Process gateway = gateway_for(site);
  ASSERT_TRUE(gateway.shows("ready\n"));
  const std::string port = closed_port();
  Process server(site, "server", QVRUN, {kScripts + "/tcp_server.prg", "Many", kLoopback, port, "-", "0"});
  ASSERT_TRUE(server.shows("veto SOCKET_LISTENING\n")) << server.output() << server.errors();
  std::vector<Fd> clients;
  for (std::size_t i = 0; i < kMaxClients; ++i) clients.push_back(connect_to(port));
  ASSERT_TRUE(server.shows_times("THERE ARE CONNECTION", kMaxClients)) << server.errors();
  const Fd one_too_many = connect_to(port);
  ASSERT_GE(one_too_many.get(), 0);
  EXPECT_EQ(read_bytes(one_too_many, 1), "");
  ASSERT_TRUE(write_all(clients.front(), "still here"));
  EXPECT_EQ(read_bytes(clients.front(), 10), "still here");
  EXPECT_EQ(gateway.terminate(), 0);
}

// A gateway killed while bytes stream leaves the tables usable; a new one serves new connections.
TEST(Gateway, AGatewayKilledMidStreamIsReplacedByARestartedOne) {
  Site site;
  ASSERT_TRUE(site.made());
  {
    Process gateway = gateway_for(site, "killed");
    ASSERT_TRUE(gateway.shows("ready\n"));
    Listener streaming;
    Process echoing(site, "stream", QVRUN, {kScripts + "/tcp_client.prg", kLoopback, streaming.port(), "-"});
    const Fd peer = streaming.accept_one();
    ASSERT_GE(peer.get(), 0);
    const std::string chunk(4096, 'z');
    for (int i = 0; i < 8; ++i) ASSERT_TRUE(write_all(peer, chunk));
    ASSERT_TRUE(echoing.shows("data zzzz"));
    gateway.kill();
    echoing.kill();
  }
  TestRuntime reader;
  TableLayer& tables = reader.rt.service<TableLayer>();
  tables.select_free_area();
  ASSERT_TRUE(tables.open_shared(reader.rt, site.tables() + "/QV2.DBF"));
  EXPECT_GT(tables.record_count(), 0);
  tables.close_all();

  Process gateway = gateway_for(site, "restarted");
  ASSERT_TRUE(gateway.shows("ready\n"));
  EchoServer echo;
  Process client(site, "client", QVRUN, {kScripts + "/tcp_client.prg", kLoopback, echo.port(), "after the restart"});
  ASSERT_EQ(client.status(), 0) << client.errors();
  EXPECT_NE(client.output().find("data after the restart\n"), std::string::npos) << client.output();
  EXPECT_EQ(gateway.terminate(), 0);
}

// A program's connect or bind that the rules refuse: the program hears why, the gateway logs it.
void expect_refused(Process& program, const Process& gateway, const std::string& where) {
  EXPECT_TRUE(program.shows("data not allowed by the gateway's rules: " + where + "\nveto SOCKET_ERROR\n"))
      << program.output() << program.errors();
  EXPECT_TRUE(gateway.logs("not allowed by the gateway's rules: " + where + "\n")) << gateway.errors();
}

// Without a rules file only loopback addresses above port 1023 are reached or listened on.
TEST(GatewayRulesInForce, WithoutAFileOnlyLoopbackAboveThePrivilegedPorts) {
  Site site;
  ASSERT_TRUE(site.made());
  Process gateway = gateway_for(site);
  ASSERT_TRUE(gateway.shows("ready\n"));
  struct Case {
    std::string name, script, address, port;
  } const cases[] = {
      {"elsewhere", "tcp_client.prg", "192.0.2.1", "47099"},
      {"privileged", "tcp_client.prg", kLoopback, "81"},
      {"every_address", "tcp_server.prg", "0.0.0.0", closed_port()},
      {"privileged_listen", "tcp_server.prg", kLoopback, "81"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args{kScripts + "/" + c.script, c.address, c.port, "-"};
    if (c.script == "tcp_server.prg") args = {kScripts + "/" + c.script, "Listener", c.address, c.port, "-", "1"};
    Process program(site, c.name, QVRUN, args);
    expect_refused(program, gateway, c.address + ":" + c.port);
  }
  EchoServer echo;
  Process allowed(site, "allowed", QVRUN, {kScripts + "/tcp_client.prg", kLoopback, echo.port(), "inside"});
  ASSERT_EQ(allowed.status(), 0) << allowed.errors();
  EXPECT_NE(allowed.output().find("data inside\n"), std::string::npos) << allowed.output();
  EXPECT_EQ(gateway.terminate(), 0);
}

// A rules file opens what it allows; SIGHUP reads it again, and a wrong file keeps the rules in
// force.
TEST(GatewayRulesInForce, ARulesFileAllowsAndIsReloadedAtSighup) {
  Site site;
  ASSERT_TRUE(site.made());
  const std::string rules = site.file("gateway.rules");
  write_file(rules, "allow listen 0.0.0.0 1024-65535\n");
  Process gateway = gateway_for(site, "gateway", {"--rules", rules});
  ASSERT_TRUE(gateway.shows("ready\n")) << gateway.errors();
  const std::string port = closed_port();
  Process everywhere(site, "everywhere", QVRUN, {kScripts + "/tcp_server.prg", "Open", "0.0.0.0", port, "-", "1"});
  ASSERT_TRUE(everywhere.shows("veto SOCKET_LISTENING\n")) << everywhere.output() << everywhere.errors();
  EchoServer echo;
  {
    Process loopback_refused(site, "refused", QVRUN, {kScripts + "/tcp_client.prg", kLoopback, echo.port(), "-"});
    expect_refused(loopback_refused, gateway, std::string(kLoopback) + ":" + echo.port());
  }

  write_file(rules, "# now the loopback too\nallow any 127.0.0.1 *\n");
  gateway.hang_up();
  ASSERT_TRUE(gateway.logs("rules reloaded: 1 from " + rules + "\n")) << gateway.errors();
  {
    Process reloaded(site, "reloaded", QVRUN, {kScripts + "/tcp_client.prg", kLoopback, echo.port(), "after reload"});
    ASSERT_EQ(reloaded.status(), 0) << reloaded.errors();
    EXPECT_NE(reloaded.output().find("data after reload\n"), std::string::npos) << reloaded.output();
  }

  write_file(rules, "allow any 127.0.0.1 *\nallow any 10.0.0.0/40 *\n");
  gateway.hang_up();
  ASSERT_TRUE(gateway.logs("rules not reloaded, the rules in force stay: " + rules + " line 2: bad network length '40'\n"))
      << gateway.errors();
  EchoServer again;
  Process kept(site, "kept", QVRUN, {kScripts + "/tcp_client.prg", kLoopback, again.port(), "still allowed"});
  ASSERT_EQ(kept.status(), 0) << kept.errors();
  EXPECT_NE(kept.output().find("data still allowed\n"), std::string::npos) << kept.output();
  everywhere.kill();
  EXPECT_EQ(gateway.terminate(), 0);
}

// A wrong rules file, named or in the folder, stops the gateway before it starts.
TEST(GatewayRulesInForce, AWrongRulesFileIsRefusedWholeWithItsLineNumber) {
  Site site;
  ASSERT_TRUE(site.made());
  write_file(site.tables() + "/qvgateway.rules", "allow connect 127.0.0.1 *\n\nallow connect * 70000\n");
  Process in_folder = gateway_for(site, "in_folder");
  EXPECT_EQ(in_folder.status(), 2);
  EXPECT_NE(in_folder.errors().find("qvgateway.rules line 3: bad ports '70000'"), std::string::npos) << in_folder.errors();
  EXPECT_EQ(in_folder.output(), "");
  Process missing = gateway_for(site, "missing", {"--rules", site.file("nowhere.rules")});
  EXPECT_EQ(missing.status(), 2);
  EXPECT_NE(missing.errors().find("nowhere.rules: cannot be read"), std::string::npos) << missing.errors();
}

// The connection number the gateway's log gives for a connect to `peer`.
std::string logged_connection(const Process& gateway, const std::string& peer) {
  const std::string mark = "connected " + peer + " on connection ";
  const std::string log = gateway.errors();
  const std::size_t at = log.find(mark);
  if (at == std::string::npos) return {};
  const std::size_t from = at + mark.size();
  return log.substr(from, log.find('\n', from) - from);
}

// A program that takes another program's connection number is refused: nothing reaches the peer,
// the connection stays open for its owner, and the intruder hears why.
TEST(GatewayOwners, ACommandFromAnotherServerIsRefusedAndChangesNothing) {
  Site site;
  ASSERT_TRUE(site.made());
  Process gateway = gateway_for(site);
  ASSERT_TRUE(gateway.shows("ready\n"));
  Listener held;
  Process owner(site, "owner", QVRUN, {kScripts + "/tcp_client.prg", kLoopback, held.port(), "-"});
  Fd peer = held.accept_one();
  ASSERT_GE(peer.get(), 0);
  ASSERT_TRUE(owner.shows("veto SOCKET_CONNECTED\n"));
  ASSERT_TRUE(gateway.logs("connected " + std::string(kLoopback) + ":" + held.port()));
  const std::string number = logged_connection(gateway, std::string(kLoopback) + ":" + held.port());
  ASSERT_FALSE(number.empty()) << gateway.errors();

  Process intruder(site, "intruder", QVRUN, {kScripts + "/intruder.prg", number});
  ASSERT_EQ(intruder.status(), 0) << intruder.errors();
  EXPECT_NE(intruder.output().find("data not allowed: connection " + number + " belongs to Client\nveto SOCKET_ERROR\n"),
            std::string::npos)
      << intruder.output();
  EXPECT_TRUE(gateway.logs("[Evil] refused SENDDATA on connection " + number)) << gateway.errors();
  EXPECT_TRUE(gateway.logs("[Evil] refused CLOSE on connection " + number)) << gateway.errors();

  // The owner's connection is untouched: the first bytes the peer gets are its own echo.
  ASSERT_TRUE(write_all(peer, "still mine"));
  EXPECT_EQ(read_bytes(peer, 10), "still mine");
  peer.reset();
  ASSERT_EQ(owner.status(), 0) << owner.errors();
  EXPECT_NE(owner.output().find("veto SOCKET_CLOSED\n"), std::string::npos) << owner.output();
  EXPECT_EQ(gateway.terminate(), 0);
}

// The records of a table whose field holds the text (and, when given, of that kind and sender).
std::int64_t records_with(const Site& site, const std::string& file, const std::string& field, const std::string& text,
                          const std::string& op_code = "", const std::string& sender = "") {
  TestRuntime reader;
  TableLayer& tables = reader.rt.service<TableLayer>();
  tables.select_free_area();
  if (!tables.open_shared(reader.rt, site.tables() + "/" + file)) return -1;
  std::int64_t found = 0;
  for (std::int64_t n = 1; n <= tables.record_count(); ++n) {
    if (!tables.go_to(n)) continue;
    if (!op_code.empty() && std::string(trim(tables.read_fields(reader.rt, {"OP_CODE"}).front())) != op_code) continue;
    if (!sender.empty() && std::string(trim(tables.read_fields(reader.rt, {"QV_R1"}).front())) != sender) continue;
    if (std::string(trim(tables.read_fields(reader.rt, {field}).front())) == text) ++found;
  }
  tables.close_all();
  return found;
}

// Connections beyond the caps are refused: a connect request with SOCKET_ERROR, an accepted
// client by closing it at once; the connections within them go on.
TEST(GatewayBounds, ConnectionsBeyondTheCapsAreRefused) {
  Site site;
  ASSERT_TRUE(site.made());
  {
    Process gateway = gateway_for(site, "capped", {"--max-links", "1"});
    ASSERT_TRUE(gateway.shows("ready\n"));
    Listener held;
    Process first(site, "first", QVRUN, {kScripts + "/tcp_client.prg", kLoopback, held.port(), "-"});
    Fd peer = held.accept_one();
    ASSERT_TRUE(first.shows("veto SOCKET_CONNECTED\n")) << first.output();
    Process second(site, "second", QVRUN, {kScripts + "/tcp_client.prg", kLoopback, held.port(), "-"});
    ASSERT_EQ(second.status(), 0) << second.errors();
    EXPECT_NE(second.output().find("data too many connections: the gateway serves at most 1\nveto SOCKET_ERROR\n"),
              std::string::npos)
        << second.output();
    EXPECT_TRUE(gateway.logs("[Client] refused connection ")) << gateway.errors();
    ASSERT_TRUE(write_all(peer, "first"));
    EXPECT_EQ(read_bytes(peer, 5), "first");
    first.kill();
    EXPECT_EQ(gateway.terminate(), 0);
  }
  {
    Process gateway = gateway_for(site, "per_owner", {"--max-links-per-owner", "2"});
    ASSERT_TRUE(gateway.shows("ready\n"));
    const std::string port = closed_port();
    Process server(site, "server", QVRUN, {kScripts + "/tcp_server.prg", "Few", kLoopback, port, "-", "0"});
    ASSERT_TRUE(server.shows("veto SOCKET_LISTENING\n")) << server.output();
    const Fd within = connect_to(port);
    ASSERT_TRUE(server.shows("THERE ARE CONNECTION")) << server.output();
    const Fd beyond = connect_to(port);
    EXPECT_EQ(read_bytes(beyond, 1), "");
    EXPECT_TRUE(gateway.logs("[Few] refused a client of 127.0.0.1:" + port +
                             ": too many connections: the gateway serves at most 2 for Few"))
        << gateway.errors();
    ASSERT_TRUE(write_all(within, "within"));
    EXPECT_EQ(read_bytes(within, 6), "within");
    server.kill();
    EXPECT_EQ(gateway.terminate(), 0);
  }
}

// With no descriptor left for an accepted client, the gateway pauses between attempts instead of
// trying again at once: its server hears of it once, however long it lasts.
TEST(GatewayBounds, FailingAcceptsAreRetriedAfterAPauseAndToldOnce) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "a sanitized gateway's own runtime needs the descriptors this test takes away";
#endif
  Site site;
  ASSERT_TRUE(site.made());
  Process gateway = gateway_for(site);
  ASSERT_TRUE(gateway.shows("ready\n"));
  const std::string port = closed_port();
  Process server(site, "server", QVRUN, {kScripts + "/tcp_server.prg", "Starved", kLoopback, port, "-", "0"});
  ASSERT_TRUE(server.shows("veto SOCKET_LISTENING\n")) << server.output();
  const auto pid = static_cast<pid_t>(gateway.pid());
  rlimit before{};
  ASSERT_EQ(::prlimit(pid, RLIMIT_NOFILE, nullptr, &before), 0);
  // Below every descriptor the gateway holds: its tables stay open, a new socket cannot be had.
  constexpr rlim_t kNoNewDescriptor = 3;
  const rlimit none_left{kNoNewDescriptor, before.rlim_max};
  ASSERT_EQ(::prlimit(pid, RLIMIT_NOFILE, &none_left, nullptr), 0);
  const Fd waiting = connect_to(port);
  ASSERT_TRUE(gateway.logs("failed, trying again after a pause")) << gateway.errors();
  std::this_thread::sleep_for(std::chrono::seconds(1));
  const std::string log = gateway.errors();
  ASSERT_EQ(::prlimit(pid, RLIMIT_NOFILE, &before, nullptr), 0);
  const std::string failure = "accept 127.0.0.1:" + port + ": Too many open files";
  EXPECT_EQ(records_with(site, "QV2.DBF", "QV_R3", failure, "3", "TCPIP"), 1) << log;
  EXPECT_EQ(log.find("trying again"), log.rfind("trying again")) << log;
  server.kill();
  EXPECT_EQ(gateway.terminate(), 0) << gateway.errors();
}

// A peer that reads nothing holds the gateway to 1 MiB for it, counted with what the kernel's
// send queue holds: past that the connection fails, and the peer finds no more than that waiting.
// The folder lies in memory, where a record's sync costs nothing: the program writes 1 MiB of
// records quickly.
TEST(GatewayBounds, APeerThatReadsNothingIsBoundedWithWhatTheKernelHolds) {
  constexpr std::size_t kBound = 1024 * 1024;
  constexpr int kSmallReceiveBuffer = 32 * 1024;
  Site site("/dev/shm");
  ASSERT_TRUE(site.made());
  Process gateway = gateway_for(site);
  ASSERT_TRUE(gateway.shows("ready\n"));
  Listener stuck(kSmallReceiveBuffer);
  const std::string block(250, 'b');
  Process client(site, "client", QVRUN, {kScripts + "/tcp_client.prg", kLoopback, stuck.port(), block, "4600", "stream"});
  Fd peer = stuck.accept_one();
  ASSERT_GE(peer.get(), 0);
  ASSERT_EQ(client.status(), 0) << client.errors();
  EXPECT_EQ(client.output().find("back"), std::string::npos) << client.output();
  EXPECT_TRUE(gateway.logs("the peer is not reading")) << gateway.errors();
  const std::string waiting = read_bytes_for(peer, std::chrono::milliseconds(500));
  // What the peer's own small receive buffer held besides.
  constexpr std::size_t kPeerSide = 256 * 1024;
  EXPECT_LE(waiting.size(), kBound + kPeerSide);
  EXPECT_GT(waiting.size(), std::size_t{0});
  EXPECT_EQ(gateway.terminate(), 0);
}

// A connection that failed tells its program once; the sends that were on their way say nothing
// more.
TEST(GatewayBounds, AFailedConnectionTellsItsProgramOnce) {
  Site site;
  ASSERT_TRUE(site.made());
  Process gateway = gateway_for(site);
  ASSERT_TRUE(gateway.shows("ready\n"));
  Process client(site, "client", QVRUN, {kScripts + "/tcp_client.prg", kLoopback, closed_port(), "a|b|c|d|e"});
  ASSERT_EQ(client.status(), 0) << client.errors();
  EXPECT_NE(client.output().find("Connection refused\n"), std::string::npos) << client.output();
  // The gateway has read every record of the program once the disconnect is consumed.
  EXPECT_TRUE(gateway.logs("failed connection")) << gateway.errors();
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (records_with(site, "QV2.DBF", "QV_R3", "SENDDATA") > 0 && std::chrono::steady_clock::now() < give_up &&
         records_with(site, "QV2.DBF", "OP_CODE", "4") == 0)
    std::this_thread::sleep_for(kPollInterval);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(records_with(site, "QV2.DBF", "QV_R3", "SOCKET_ERROR", "2"), 1) << gateway.errors();
  EXPECT_EQ(gateway.terminate(), 0);
}

// A gateway killed and started again tells the owner of every connection the first one held, and
// the directory lists it once.
TEST(GatewayRestarts, ARestartedGatewayTellsEveryOwnerItsConnectionIsGone) {
  Site site;
  ASSERT_TRUE(site.made());
  Listener held;
  const std::string port = closed_port();
  std::optional<Process> client, hub;
  {
    Process killed = gateway_for(site, "killed");
    ASSERT_TRUE(killed.shows("ready\n"));
    client.emplace(site, "client", QVRUN, std::vector<std::string>{kScripts + "/tcp_client.prg", kLoopback, held.port(), "-"});
    hub.emplace(site, "hub", QVRUN, std::vector<std::string>{kScripts + "/tcp_server.prg", "Hub", kLoopback, port, "-", "1"});
    Fd peer = held.accept_one();
    ASSERT_TRUE(client->shows("veto SOCKET_CONNECTED\n")) << client->output() << client->errors();
    ASSERT_TRUE(hub->shows("veto SOCKET_LISTENING\n")) << hub->output() << hub->errors();
    killed.kill();
  }
  Process restarted = gateway_for(site, "restarted");
  ASSERT_TRUE(restarted.shows("ready\n"));
  ASSERT_EQ(client->status(), 0) << client->errors();
  EXPECT_NE(client->output().find("data the gateway restarted\nveto SOCKET_CLOSED\n"), std::string::npos)
      << client->output();
  ASSERT_EQ(hub->status(), 0) << hub->errors();
  EXPECT_NE(hub->output().find("data the gateway restarted\nveto SOCKET_CLOSED\n"), std::string::npos) << hub->output();
  EXPECT_TRUE(restarted.logs("[Client] restart: connection ")) << restarted.errors();
  EXPECT_TRUE(restarted.logs("[Hub] restart: connection ")) << restarted.errors();
  EXPECT_EQ(restarted.terminate(), 0);

  // Told once: a third start finds nothing left, and the directory still lists the gateway once.
  Process third = gateway_for(site, "third");
  ASSERT_TRUE(third.shows("ready\n"));
  EXPECT_EQ(third.errors().find("restart:"), std::string::npos) << third.errors();
  EXPECT_EQ(records_with(site, "QV1.DBF", "QV_F1", "TCPIP"), 1);
  EXPECT_EQ(third.terminate(), 0);
}

// A program killed while it listens and serves a client leaves nothing open in the gateway: the
// client is closed, and the program started again listens on the same port.
TEST(GatewayRestarts, AKilledOwnersListenerAndClientsAreClosed) {
  Site site;
  ASSERT_TRUE(site.made());
  Process gateway = gateway_for(site);
  ASSERT_TRUE(gateway.shows("ready\n"));
  const std::string port = closed_port();
  Fd client;
  {
    Process killed(site, "killed", QVRUN, {kScripts + "/tcp_server.prg", "Hub", kLoopback, port, "-", "1"});
    ASSERT_TRUE(killed.shows("veto SOCKET_LISTENING\n")) << killed.output() << killed.errors();
    client = connect_to(port);
    ASSERT_TRUE(killed.shows("THERE ARE CONNECTION")) << killed.output();
    killed.kill();
  }
  EXPECT_TRUE(gateway.logs("[Hub] the server's process has ended: closing its 2 connections")) << gateway.errors();
  EXPECT_EQ(read_bytes(client, 1), "");

  Process again(site, "again", QVRUN, {kScripts + "/tcp_server.prg", "Hub", kLoopback, port, "-", "1"});
  ASSERT_TRUE(again.shows("veto SOCKET_LISTENING\n")) << again.output() << again.errors();
  const Fd next = connect_to(port);
  ASSERT_TRUE(write_all(next, "hello"));
  EXPECT_EQ(read_bytes(next, 5), "hello");
  EXPECT_EQ(again.errors().find("in use"), std::string::npos) << again.errors();
  EXPECT_EQ(gateway.terminate(), 0);
}

// Numbered tokens, so that a gap shows where it is.
std::string numbered_tokens(int count) {
  std::string bytes;
  for (int i = 0; i < count; ++i) {
    const std::string n = std::to_string(i);
    bytes += std::string(7 - n.size(), '0') + n + ' ';
  }
  return bytes;
}

// While the folder takes no records (the gateway's file-size limit), the gateway stops reading
// the peer and tries again; once the folder takes records again, the stream goes on where it
// stopped, without a gap.
TEST(GatewayNoHoles, AStreamGoesOnWithoutAGapAfterTheFolderWasFull) {
  EchoingProgram e;
  ASSERT_TRUE(e.connected());

  const std::string tokens = numbered_tokens(20000);
  const std::size_t half = tokens.size() / 2;
  ASSERT_TRUE(write_all(e.peer, tokens.substr(0, 4096)));
  ASSERT_EQ(read_bytes(e.peer, 4096), tokens.substr(0, 4096));
  // No byte past the table's present end: the gateway's appends fail from here on.
  ASSERT_TRUE(limit_file_size(e.gateway, std::filesystem::file_size(e.site.tables() + "/QV2.DBF")));
  std::string back;
  std::thread writer([&] { write_all(e.peer, tokens.substr(4096)); });
  EXPECT_TRUE(e.gateway.logs("stops reading until it does")) << e.gateway.errors();
  back += read_bytes_for(e.peer, std::chrono::milliseconds(300));
  EXPECT_LT(back.size(), half) << "the gateway went on reading while the folder was full";

  ASSERT_TRUE(limit_file_size(e.gateway, RLIM_INFINITY));
  back += read_bytes(e.peer, tokens.size() - 4096 - back.size());
  writer.join();
  EXPECT_EQ(back.size(), tokens.size() - 4096);
  EXPECT_TRUE(back == tokens.substr(4096)) << "a gap or a change in the stream";
  e.peer.reset();
  EXPECT_EQ(e.program.status(), 0) << e.program.errors();
  EXPECT_EQ(e.gateway.terminate(), 0);
}

// A folder that stays full past the hold limit: the connection is closed rather than read on
// with a gap, and its program hears why once the folder takes records again.
TEST(GatewayNoHoles, AFolderFullPastTheHoldLimitClosesTheConnectionAndTellsItsProgram) {
  EchoingProgram e({"--hold-limit", "1"});
  ASSERT_TRUE(e.connected());
  ASSERT_TRUE(limit_file_size(e.gateway, std::filesystem::file_size(e.site.tables() + "/QV2.DBF")));
  ASSERT_TRUE(write_all(e.peer, "never delivered"));
  EXPECT_TRUE(e.gateway.logs("the folder took no records for 1 s; the connection was closed")) << e.gateway.errors();
  EXPECT_EQ(read_bytes(e.peer, 1), "");  // closed, nothing echoed
  ASSERT_TRUE(limit_file_size(e.gateway, RLIM_INFINITY));
  ASSERT_EQ(e.program.status(), 0) << e.program.errors();
  EXPECT_NE(e.program.output().find("the folder took no records for 1 s; the connection was closed\nveto SOCKET_ERROR\n"),
            std::string::npos)
      << e.program.output();
  EXPECT_EQ(e.program.output().find("never delivered"), std::string::npos) << e.program.output();
  EXPECT_EQ(e.gateway.terminate(), 0);
}

// The bytes a case of byte_cases.prg stands for.
std::string spelled(const std::string& code) {
  std::string bytes;
  for (const char c : code) {
    switch (c) {
      case 's': bytes += ' '; break;
      case '0': bytes += '\0'; break;
      case 'd': bytes += '\x10'; break;
      case 'r': bytes += '\r'; break;
      case 'n': bytes += '\n'; break;
      case 't': bytes += "text"; break;
      default: ADD_FAILURE() << "no such letter " << c;
    }
  }
  return bytes;
}

// Every run of one to three of the awkward bytes, before and after a text: each prefix once, and
// each suffix once, paired in turn.
std::vector<std::string> awkward_cases() {
  const std::string letters = "s0drn";
  std::vector<std::string> runs;
  for (const char a : letters) {
    runs.push_back(std::string(1, a));
    for (const char b : letters) {
      runs.push_back(std::string{a, b});
      for (const char c : letters) runs.push_back(std::string{a, b, c});
    }
  }
  std::vector<std::string> cases;
  for (std::size_t i = 0; i < runs.size(); ++i) cases.push_back(runs[i] + "t" + runs[(i * 7 + 3) % runs.size()]);
  return cases;
}

// The bytes of the "block CODE CODE ..." lines the program printed before each DATA_ARRIVAL,
// decoded as the gateway's blocks (the text before another veto is no data).
std::string blocks_received(const std::string& output) {
  std::string bytes, pending;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("block", 0) == 0) {
      std::istringstream codes(line.substr(5));
      std::string block;
      for (int code = 0; codes >> code;) block += static_cast<char>(code);
      pending += decode_block(block);
    } else if (line.rfind("veto ", 0) == 0) {
      if (line == "veto DATA_ARRIVAL") bytes += pending;
      pending.clear();
    }
  }
  return bytes;
}

// Blanks, NUL, DLE, CR and LF at either end of a block reach the peer exactly as the program
// sent them, and come back from the peer exactly as it wrote them.
TEST(Gateway, AwkwardBytesAtEitherEndTravelExactlyBothWays) {
  Site site;
  ASSERT_TRUE(site.made());
  Process gateway = gateway_for(site);
  ASSERT_TRUE(gateway.shows("ready\n"));
  Listener peer_side;
  std::string cases, expected;
  for (const std::string& c : awkward_cases()) {
    cases += (cases.empty() ? "" : ",") + c;
    expected += spelled(c);
  }
  Process program(site, "bytes", QVRUN, {kScripts + "/byte_cases.prg", kLoopback, peer_side.port(), cases});
  Fd peer = peer_side.accept_one();
  ASSERT_GE(peer.get(), 0) << program.output() << program.errors();
  const std::string arrived = read_bytes(peer, expected.size());
  EXPECT_EQ(arrived.size(), expected.size());
  EXPECT_TRUE(arrived == expected) << "the program's bytes arrived changed";
  for (std::size_t i = 0; i < std::min(arrived.size(), expected.size()); ++i)
    if (arrived[i] != expected[i]) {
      ADD_FAILURE() << "first difference at byte " << i;
      break;
    }

  ASSERT_TRUE(write_all(peer, expected));
  ASSERT_TRUE(program.shows("block")) << program.output();
  // Everything the peer wrote has come back once the program has printed it all.
  const auto give_up = std::chrono::steady_clock::now() + kPatience;
  while (blocks_received(program.output()).size() < expected.size() && std::chrono::steady_clock::now() < give_up)
    std::this_thread::sleep_for(kPollInterval);
  peer.reset();
  ASSERT_EQ(program.status(), 0) << program.errors();
  EXPECT_TRUE(blocks_received(program.output()) == expected) << "the peer's bytes arrived changed";
  EXPECT_EQ(gateway.terminate(), 0);
}

}  // namespace
}  // namespace qv::test
