// The gateway "TCPIP" with real processes and real TCP on 127.0.0.1: qvrun programs on the
// socket class talk through qvgateway to servers the test runs, and to each other across two
// storage folders, each with its own gateway.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "process.hpp"
#include "qv/table_layer.hpp"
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
  Site() {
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
};

Process gateway_for(const Site& site, const std::string& tag = "gateway") {
  return Process(site, tag, QVGATEWAY, {site.tables()});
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
  Listener() : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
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
  ASSERT_EQ(echoing.status(), 0) << echoing.errors();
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
  Site site;
  ASSERT_TRUE(site.made());
  Process gateway = gateway_for(site);
  ASSERT_TRUE(gateway.shows("ready\n"));
  Listener fast;
  Process slow(site, "slow", QVRUN, {kScripts + "/tcp_client.prg", kLoopback, fast.port(), "-"});
  Fd peer = fast.accept_one();
  ASSERT_GE(peer.get(), 0);
  ASSERT_TRUE(slow.shows("veto SOCKET_CONNECTED\n"));
  const std::int64_t before = message_count(site);
  slow.pause();
  const std::size_t sent = flood(peer);
  const std::int64_t grown = message_count(site) - before;
  // One read of at most 16 KiB: 66 blocks of up to 250 bytes and the arrival veto.
  constexpr std::int64_t kOneRead = 67;
  EXPECT_GT(sent, std::size_t{16 * 1024});
  EXPECT_LE(grown, kOneRead) << sent << " bytes sent";
  EXPECT_EQ(gateway.terminate(), 0);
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

}  // namespace
}  // namespace qv::test
