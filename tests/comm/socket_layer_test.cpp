// The socket layer in process, with real tables in a temporary folder: what reaches the gateway
// "TCPIP", in which order, for each way of using a connection, listening and the storage path.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "qv/records.hpp"
#include "socket_support.hpp"

namespace qv::test {
namespace {

// The part of a message these tests compare; sender, number and deletion mark are dropped. The
// defaulted equality lets whole vectors be compared, so order and count matter too.
struct Sent {
  std::string op, to, text;
  bool operator==(const Sent&) const = default;
};

// Lets a failed comparison print readable records, such as 3|TCPIP|8080.
std::ostream& operator<<(std::ostream& os, const Sent& s) { return os << s.op << "|" << s.to << "|" << s.text; }

const std::string kAddress = "10.0.0.1";
const std::string kPort = "8080";

// A server "Client" at storage level 3, with an application connection "APP" to the partners.
class SocketClient {
 public:
  // "@" in the path file's text stands for the storage folder.
  explicit SocketClient(std::string vetopath_text = "@\n") : here_(folder_.path()) {
    // The file must exist before level 3 is set below, because the socket layer reads it while
    // starting.
    write_file(folder_.file("VETOPATH.TXT"), with_folder(std::move(vetopath_text)));
    // The server has to come before the level: level 3 starts the socket layer in the active
    // server and is a bound error without one.
    ev(R"q(QV_NEWSERVER("Client", "Slave", "000"))q");
    ev(R"q(QV_SVSL("3"))q");
  }

  // Replaces the first "@" only; text without one, such as "x" or an empty string, comes back
  // unchanged.
  std::string with_folder(std::string s) const {
    const std::size_t at = s.find('@');
    if (at != std::string::npos) s.replace(at, 1, folder_.path());
    return s;
  }

  Value ev(const std::string& text) { return t.rt.evaluate(text); }

  // Declares the connection and its atom, shell, subshell and handle, adds the partners in the
  // given order, then connects them with QV_SCC. A failed assertion leaves only this function, so
  // the calling test goes on.
  void application_connection(const std::vector<std::string>& partners) {
    t.rt.set_global(Global::Flag3, mode::kConnectionSection);
    ev(R"q(QV_NEWCONNECTION("APP"))q");
    ev(R"q(QV_NEWATOM("X"))q");
    ev(R"q(QV_NEWSHELL("Y"))q");
    ev(R"q(QV_NEWSUBSHELL("Z"))q");
    ev(R"q(QV_CONSET("H", 8))q");
    for (const std::string& p : partners) ev("QV_CONSERVER(\"" + p + "\")");
    ASSERT_TRUE(ev(R"q(QV_SCC("X", "Y", "Z", "H"))q").logical());
  }

  // Keeps the order of the table's records and includes deleted ones. A table that cannot be
  // opened gives an empty list, which looks the same as nothing sent.
  std::vector<Sent> sent() const {
    std::vector<Sent> out;
    for (const Message& m : folder_.messages()) out.push_back({m.op, m.to, m.text});
    return out;
  }

  const StorageFolder& folder() const { return folder_; }
  TestRuntime t;

 private:
  // Must stay declared before here_, which is built from its path. Destruction runs the other way,
  // so the process leaves the folder before the folder object goes.
  StorageFolder folder_;
  CurrentFolder here_;
};


// A connect request, then the address and the port: how CONNECT and LISTEN begin.
std::vector<Sent> opening_records() {
  return {{"1", "TCPIP", "000"}, {"3", "TCPIP", kAddress}, {"3", "TCPIP", kPort}};
}

// Flattens the parts in order, so a row can be written as a shared beginning followed by its own
// records.
std::vector<Sent> join(std::vector<std::vector<Sent>> parts) {
  std::vector<Sent> all;
  for (auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

std::vector<Sent> connect_records() { return join({opening_records(), {{"2", "TCPIP", "CONNECT"}}}); }

// Each row gets a fresh client and storage folder, runs its statements, and then compares the
// complete message table, so an extra record fails as surely as a missing one.
TEST(SocketLayer, HandsConnectionTrafficToTheGateway) {
  struct Row {
    std::string name;
    std::vector<std::string> access_points;  // server names, all with kAddress and kPort
    std::vector<std::string> partners;       // empty: no application connection
    std::vector<std::string> statements;
    std::vector<Sent> expected;
    bool connected;  // slot 44 afterwards
  };
  // A partner with a matching access point is reached through "TCPIP"; one without is addressed
  // directly. With access point "P" and partner "PX" the names do not match, so the only record is
  // a connect request to PX and the slot stays false. The name " p " does match "P". Connecting
  // twice writes the four connect records twice, eight in all.
  const std::vector<Row> rows = {
      {"connect, send, disconnect", {"P"}, {"P"},
       {"QV_CCONNECT()", R"q(QV_CSD("hello"))q", "QV_CDISCONNECT()"},
       join({connect_records(),
             {{"3", "TCPIP", "hello"}, {"2", "TCPIP", "SENDDATA"}, {"2", "TCPIP", "CLOSE"}, {"4", "TCPIP", ""}}}),
       false},
      {"send a veto", {"P"}, {"P"}, {"QV_CCONNECT()", R"q(QV_CSV("PING"))q"},
       join({connect_records(), {{"3", "TCPIP", "PING"}, {"2", "TCPIP", "SENDVETO"}}}), true},
      {"the second partner has the access point", {"P"}, {"Q", "P"}, {"QV_CCONNECT()"}, connect_records(), true},
      {"an access point named by a leading part only", {"P"}, {"PX"}, {"QV_CCONNECT()"}, {{"1", "PX", "000"}},
       false},
      {"access point names are trimmed and case-insensitive", {" p "}, {"P"}, {"QV_CCONNECT()"}, connect_records(),
       true},
      {"a connect while connected goes to the table from the method", {"P"}, {"P"},
       {"QV_CCONNECT()", "QV_CCONNECT()"}, join({connect_records(), connect_records()}), true},
      {"listen", {"Client"}, {}, {"QV_STARTBIND()"},
       join({opening_records(),
             {{"2", "TCPIP", "BIND"}, {"2", "TCPIP", "MULTISENDOFF"}, {"2", "TCPIP", "FEEDBACKOFF"}}}),
       true},
      {"listen with multiple sends and feedback", {"Client"}, {},
       {R"q(QV_OOP1("VSL3.MULTISEND", .T.))q", R"q(QV_OOP1("VSL3.FEEDBACK", .T.))q", "QV_STARTBIND()"},
       join({opening_records(),
             {{"2", "TCPIP", "BIND"}, {"2", "TCPIP", "MULTISENDON"}, {"2", "TCPIP", "FEEDBACKON"}}}),
       true},
      {"listen without an access point", {"P"}, {}, {"QV_STARTBIND()", "QV_ENDBIND()"}, {}, false},
      {"methods reached by address", {"P"}, {"P"},
       {R"q(QV_CALLR("Circuits\SYS_C1\B1\CONNECT"))q", R"q(QV_CALLR("Circuits\SYS_C1\B1\SENDDATA"))q",
        R"q(QV_CALLR("Circuits\SYS_C1\B1\SENDVETO"))q"},
       {}, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    SocketClient c;
    ASSERT_TRUE(c.folder().made());
    // Access points are declared before any connect or listen statement, which look them up by
    // server name.
    for (const std::string& ap : row.access_points)
      c.ev("QV_DSAP(\"" + ap + "\", \"" + kAddress + "\", \"" + kPort + "\")");
    // The listening rows have no partners: there the server's own name, "Client", is what must
    // have an access point.
    if (!row.partners.empty()) c.application_connection(row.partners);
    for (const std::string& s : row.statements) c.ev(s);
    const std::vector<Sent> got = c.sent();
    EXPECT_EQ(got, row.expected);
    EXPECT_EQ(c.t.rt.sysmem(slot::kAccessPointBound).logical(), row.connected);
    // The socket layer counts as present in every row, even where no connection was made.
    EXPECT_TRUE(c.t.rt.sysmem(slot::kSocketLayer).logical());
  }
}

TEST(SocketLayer, LevelThreeBuildsTheSocketClient) {
  SocketClient c;
  // Level "3" reads back as 2.
  EXPECT_EQ(c.ev("QV_GVSL()").integer(), 2);
  // The fixture's default file ends with a line break, so equality here also shows that it was
  // removed.
  EXPECT_EQ(c.ev("QV_GVSP()").text(), c.folder().path());
  EXPECT_EQ(c.ev("LEN(QV_HOOP2(\"DATA:L:S\"))").integer(), 5);
  EXPECT_EQ(c.ev("LEN(QV_HOOP3(\"SYS_C1\\B1\"))").integer(), 8);
  EXPECT_EQ(c.ev("QV_SERVERS[1][32]").text(), "CIRCUITS\\SYS_C1\\B1\\STARTUP");
  EXPECT_FALSE(c.ev(R"q(QV_OOP2("VSL3.FEEDBACK"))q").logical());
  EXPECT_FALSE(c.ev(R"q(QV_OOP2("VSL3.MULTISEND"))q").logical());
  // This connection comes with level 3 itself, since the test never calls application_connection.
  EXPECT_EQ(c.ev("QV_CONNECTIONS[1][13][1]").text(), "TCPIP");
  EXPECT_EQ(c.ev("QV_FLAG").integer(), 4);
  EXPECT_EQ(c.ev("QV_FLAG2").integer(), 3);
  EXPECT_EQ(c.ev("QV_FLAG3").integer(), 4);
  // No QV_DSAP has run in this client, so there is no access point to find for "P".
  EXPECT_FALSE(c.ev(R"q(QV_SSAP("P"))q").logical());
}

TEST(SocketLayer, StoragePathLosesTheLineBreakAnEditorLeaves) {
  struct Row {
    std::string content;  // "@" stands for a folder name
    std::string expected;
  };
  // Blanks, tabs, carriage returns and line feeds go from both ends, however many there are; an
  // empty file gives an empty path.
  const Row rows[] = {
      {"@", "@"}, {"@\n", "@"}, {"@\r\n", "@"}, {"\t @  \r\n\n", "@"}, {"", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.content);
    SocketClient c(row.content);
    // Each row has its own folder, so the expected "@" is expanded by the same client that wrote
    // the file.
    EXPECT_EQ(c.ev("QV_GVSP()").text(), c.with_folder(row.expected));
  }
}

TEST(SocketLayer, AMissingPathFileGivesAnEmptyPath) {
  // The first start needs a readable file. It leaves the path "x", so the empty path checked below
  // can only come from the second start.
  SocketClient c("x");
  std::filesystem::remove(c.folder().file("VETOPATH.TXT"));
  // Runs the start-up method again, now that the file is gone; setting level 3 in the constructor
  // already ran it once.
  c.ev(R"q(QV_CALLR("Circuits\SYS_C1\B1\STARTUP"))q");
  EXPECT_EQ(c.ev("QV_GVSP()").text(), "");
  EXPECT_EQ(c.ev("QV_GVSL()").integer(), 2);
  // The open errors that follow name /QV2.DBF; the console names their cause.
  EXPECT_NE(c.t.console.output.find("VETOPATH.TXT is missing from "), std::string::npos) << c.t.console.output;
  EXPECT_NE(c.t.console.output.find("its tables are looked for as /QV1.DBF and /QV2.DBF"), std::string::npos);
}

// Level 3 before any server: the documented bound error, after a console line naming the cause.
TEST(SocketLayer, LevelThreeBeforeAnyServerSaysWhyItFails) {
  // A bare runtime, because SocketClient would create a server before setting the level.
  TestRuntime t;
  const ErrorRecord e = t.error_of(R"q(QV_SVSL("3"))q");
  EXPECT_EQ(e.operation, "QV_SERVERS[QV_AS]");
  EXPECT_NE(t.console.output.find("QV_SVSL(\"3\") starts the socket layer in the active server, and there is none yet: "
                                  "call QV_NEWSERVER first"),
            std::string::npos)
      << t.console.output;
  // With a server first, as the socket client of the other tests starts, there is no such line.
  SocketClient c;
  EXPECT_EQ(c.t.console.output.find("there is none yet"), std::string::npos) << c.t.console.output;
}

// Anything but a small regular file is read as a missing one, with a console line, and never hangs
// or exhausts memory.
TEST(SocketLayer, APathFileThatIsNotASmallRegularFileGivesAnEmptyPath) {
  // 65537 bytes, one more than the 65536 named in the console message.
  constexpr std::uintmax_t kJustTooLarge = 64 * 1024 + 1;
  struct Row {
    const char* what;
    // Called with the path of the already removed file, to put something else in its place.
    std::function<void(const std::string&)> make;
    std::string why;
  };
  const Row rows[] = {
      {"a folder", [](const std::string& p) { std::filesystem::create_directory(p); }, "not a regular file"},
#ifndef _WIN32  // FIFOs and /dev/zero are POSIX's
      {"a FIFO", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, "not a regular file"},
      {"a link to /dev/zero", [](const std::string& p) { std::filesystem::create_symlink("/dev/zero", p); },
       "not a regular file"},
#endif
      {"a huge file",
       [](const std::string& p) {
         // resize_file needs an existing file, so one byte is written first and the file is then
         // extended to the full size.
         write_file(p, "x");
         std::filesystem::resize_file(p, kJustTooLarge);
       },
       "larger than 65536 bytes"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    SocketClient c("x");
    const std::string path = c.folder().file("VETOPATH.TXT");
    // The name must be free first: creating a folder, FIFO or link over an existing file would
    // fail.
    std::filesystem::remove(path);
    row.make(path);
    c.ev(R"q(QV_CALLR("Circuits\SYS_C1\B1\STARTUP"))q");
    EXPECT_EQ(c.ev("QV_GVSP()").text(), "");
    EXPECT_EQ(c.ev("QV_GVSL()").integer(), 2);
    // The reason is part of the match, so a file ignored on other grounds fails the row.
    EXPECT_NE(c.t.console.output.find("VETOPATH.TXT IGNORED: " + row.why), std::string::npos) << c.t.console.output;
  }
}

TEST(SocketLayer, PendingSetUpFunctionsGoToTheirSlots) {
  const std::pair<std::string, std::size_t> rows[] = {
      {"QV_SETDS", slot::kPendingData},
      {"QV_SETCS", slot::kPendingCode},
      {"QV_SETVS", slot::kPendingVeto},
      {"QV_SETSS", slot::kPendingSystem},
  };
  // A fresh runtime for each function, with no server or storage level, shows that the text
  // reaches its slot without either.
  for (const auto& [op, s] : rows) {
    SCOPED_TRACE(op);
    TestRuntime t;
    t.rt.evaluate(op + "(\"SETUP\")");
    EXPECT_EQ(t.rt.sysmem(s).text(), "SETUP");
  }
}

}  // namespace
}  // namespace qv::test
