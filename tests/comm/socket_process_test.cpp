// Level 3 end to end: a qvrun program talks to a scripted stand-in for the gateway "TCPIP",
// another qvrun process, through the message table of a shared folder.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "socket_support.hpp"
#include "watched_process.hpp"

namespace qv::test {
namespace {

constexpr auto kPatience = std::chrono::seconds(60);
constexpr auto kPollInterval = std::chrono::milliseconds(20);
const std::string kScripts = SOCKET_SCRIPTS;

// A qvrun process whose output goes to the folder, as TAG.out and TAG.err.
class Process : public WatchedProcess {
 public:
  Process(const StorageFolder& folder, const std::string& tag, std::vector<std::string> args)
      : WatchedProcess(spawn_captured(QVRUN, std::move(args), folder.file(tag + ".out"), folder.file(tag + ".err")),
                       {kPatience, kPollInterval}) {}
};

TEST(SocketProcesses, TheGatewayReceivesConnectDataAndCloseInOrder) {
  StorageFolder folder;
  ASSERT_TRUE(folder.made());
  // The path file ends with a line break, as an editor leaves it.
  write_file(folder.file("VETOPATH.TXT"), folder.path() + "\n");

  Process gateway(folder, "gateway", {kScripts + "/gateway.prg", folder.path()});
  ASSERT_TRUE(gateway.shows("ready\n")) << gateway.errors();
  {
    CurrentFolder here(folder.path());
    Process client(folder, "client", {kScripts + "/socket_client.prg", "hello"});
    ASSERT_EQ(client.status(), 0) << client.errors();
    EXPECT_EQ(client.output(), "sent through MYCON\n");
  }
  ASSERT_TRUE(gateway.shows("stopped\n")) << gateway.output() << gateway.errors();
  EXPECT_EQ(gateway.status(), 0);
  EXPECT_EQ(gateway.output(),
            "ready\nconnect from Client\ndata 10.0.0.1\ndata 8080\nveto CONNECT\ndata hello\nveto SENDDATA\n"
            "veto CLOSE\nclosed\nstopped\n");

  struct Expected {
    std::string op, text;
  };
  const Expected expected[] = {{"1", "C1"},    {"3", "10.0.0.1"}, {"3", "8080"},  {"2", "CONNECT"},
                               {"3", "hello"}, {"2", "SENDDATA"}, {"2", "CLOSE"}, {"4", ""}};
  const std::vector<Message> messages = folder.messages();
  ASSERT_EQ(messages.size(), std::size(expected));
  for (std::size_t i = 0; i < messages.size(); ++i) {
    SCOPED_TRACE(i + 1);
    EXPECT_EQ(messages[i].op, expected[i].op);
    EXPECT_EQ(messages[i].text, expected[i].text);
    EXPECT_EQ(messages[i].from, "Client");
    EXPECT_EQ(messages[i].to, "TCPIP");
    if (messages[i].op != "1") {
      EXPECT_EQ(messages[i].number, "1");
    }
    // The gateway consumed every message; the connect request went with the disconnect.
    EXPECT_TRUE(messages[i].deleted);
  }
}

}  // namespace
}  // namespace qv::test
