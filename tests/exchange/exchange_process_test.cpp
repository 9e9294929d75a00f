// Real qvrun processes whose servers run fire loops and talk through "QV2.DBF".
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <thread>

#include "process.hpp"
#include "qv/table_layer.hpp"
#include "qv/text.hpp"
#include "temp_dir.hpp"
#include "watched_process.hpp"
#include "test_runtime.hpp"

namespace qv {
namespace {

using test::read_file;
using test::TempDir;

// A bound for a hung process only: the loaded contention case under the sanitizers takes minutes.
constexpr auto kPatience = std::chrono::seconds(150);
const std::string kScripts = EXCHANGE_SCRIPTS;

// One record of a table as the test reads it back, fields trimmed.
struct Row {
  bool deleted = false;
  std::map<std::string, std::string> field;
};

class Folder {
 public:
  Folder() {
    const test::Spawned made = test::spawn_captured(QVTABLES, {"create", dir_.path().string()}, dir_.file("made.out"),
                                                    dir_.file("made.err"));
    EXPECT_EQ(test::wait_status(made.pid), 0) << read_file(made.err_path);
  }
  std::string path() const { return dir_.path().string(); }
  std::string file(const std::string& name) const { return dir_.file(name); }

  // Every record of a table, read through the table layer as another process would.
  std::vector<Row> rows(const std::string& table, std::initializer_list<const char*> fields) {
    test::TestRuntime t;
    TableLayer& tables = t.rt.service<TableLayer>();
    tables.select_free_area();
    EXPECT_TRUE(tables.open_shared(t.rt, file(table)));
    std::vector<Row> out;
    for (std::int64_t n = 1; n <= tables.record_count(); ++n) {
      tables.go_to(n);
      Row row{tables.is_deleted(), {}};
      for (const char* f : fields) row.field[f] = std::string(trim(tables.read_field(t.rt, f)));
      out.push_back(row);
    }
    tables.close_all();
    return out;
  }
  std::vector<Row> messages() { return rows("QV2.DBF", {"OP_CODE", "QV_R1", "QV_R2", "QV_R3", "QV_R4", "QV_R5"}); }

 private:
  TempDir dir_;
};

// A qvrun process whose output goes to the folder, as TAG.out and TAG.err.
class Process : public test::WatchedProcess {
 public:
  Process(const Folder& folder, const std::string& tag, std::vector<std::string> args)
      : WatchedProcess(test::spawn_captured(QVRUN, std::move(args), folder.file(tag + ".out"), folder.file(tag + ".err")),
                       {kPatience, std::chrono::milliseconds(20)}) {}
};

std::vector<std::string> partner(const Folder& f, const std::string& name, const std::string& mode,
                                 const std::string& limit = "0", const std::string& stop_at = "0") {
  return {kScripts + "/partner.prg", f.path(), name, mode, limit, stop_at};
}

std::vector<std::string> client(const Folder& f, const std::string& partners, const std::string& mode,
                                const std::string& count = "0", const std::string& name = "Client") {
  return {kScripts + "/client.prg", f.path(), partners, mode, count, name};
}

std::string right_aligned(int n) { return number_to_text(static_cast<double>(n)); }

TEST(ExchangeProcesses, ServersEnterTheDirectory) {
  Folder f;
  Process p(f, "partner", partner(f, "Echo", "count", "0", "1"));
  ASSERT_TRUE(p.shows("ready")) << p.errors();
  Process c(f, "client", client(f, "Echo", "once"));
  EXPECT_EQ(c.status(), 0) << c.errors();
  EXPECT_EQ(p.status(), 0) << p.errors();
  const std::vector<Row> directory = f.rows("QV1.DBF", {"QV_F1", "QV_F2", "QV_F3"});
  ASSERT_EQ(directory.size(), 2u);
  EXPECT_EQ(directory[0].field.at("QV_F1"), "Echo");
  EXPECT_EQ(directory[0].field.at("QV_F3"), "P1");
  EXPECT_EQ(directory[1].field.at("QV_F1"), "Client");
  EXPECT_EQ(directory[1].field.at("QV_F2"), "Master");
}

TEST(ExchangeProcesses, WholeProtocolBothWays) {
  Folder f;
  Process p(f, "partner", partner(f, "Echo", "echo"));
  ASSERT_TRUE(p.shows("ready")) << p.errors();
  Process c(f, "client", client(f, "Echo", "talk"));
  ASSERT_EQ(c.status(), 0) << c.errors();
  ASSERT_EQ(p.status(), 0) << p.errors();
  EXPECT_EQ(c.output(), "connection 1 {1}\ndata echo:hello\nveto Pong\nstopped\n");
  EXPECT_EQ(p.output(), "ready\nconnect from Client Master C1\ndata hello\nveto Ping\nveto Quit\nstopped 1\n");

  // Every message handled, so every one is marked; the connect request at the disconnect.
  const std::vector<std::vector<std::string>> expected = {
      {"1", "Client", "Master", "C1", "Echo", "TRUE"},
      {"3", "Client", "Echo", "hello", "1", "FALSE"},
      {"2", "Client", "Echo", "Ping", "1", "FALSE"},
      {"3", "Echo", "Client", "echo:hello", "1", "FALSE"},
      {"2", "Echo", "Client", "Pong", "1", "FALSE"},
      {"2", "Client", "Echo", "Quit", "1", "FALSE"},
      {"4", "Client", "Echo", "", "1", ""},
  };
  const std::vector<Row> rows = f.messages();
  ASSERT_EQ(rows.size(), expected.size());
  const char* names[] = {"OP_CODE", "QV_R1", "QV_R2", "QV_R3", "QV_R4", "QV_R5"};
  // The echo and the ping may be written in either order; compare as a set, marks included.
  std::multiset<std::vector<std::string>> want(expected.begin(), expected.end()), got;
  for (const Row& r : rows) {
    EXPECT_TRUE(r.deleted);
    std::vector<std::string> values;
    for (const char* n : names) values.push_back(r.field.at(n));
    got.insert(values);
  }
  EXPECT_EQ(got, want);
  EXPECT_EQ(rows.front().field.at("OP_CODE"), "1");
}

TEST(ExchangeProcesses, ConnectionNumberIsRightAlignedInTen) {
  Folder f;
  Process p(f, "partner", partner(f, "Echo", "count", "0", "3"));
  ASSERT_TRUE(p.shows("ready"));
  Process c(f, "client", client(f, "Echo", "once"));
  ASSERT_EQ(c.status(), 0);
  ASSERT_EQ(p.status(), 0);
  test::TestRuntime t;
  TableLayer& tables = t.rt.service<TableLayer>();
  tables.select_free_area();
  ASSERT_TRUE(tables.open_shared(t.rt, f.file("QV2.DBF")));
  tables.go_to(2);
  EXPECT_EQ(tables.read_field(t.rt, "QV_R4").substr(0, 10), right_aligned(1));
}

TEST(ExchangeProcesses, RefusedConnectionIsIgnoredAfterwards) {
  Folder f;
  Process p(f, "partner", partner(f, "Echo", "refuse", "0", "3"));
  ASSERT_TRUE(p.shows("ready"));
  Process c(f, "client", client(f, "Echo", "once"));
  ASSERT_EQ(c.status(), 0) << c.errors();
  ASSERT_EQ(p.status(), 0) << p.errors();
  EXPECT_EQ(p.output(), "ready\nconnect from Client Master C1\nstopped 0\n");
  const std::vector<Row> rows = f.messages();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].field.at("QV_R5"), "FALSE");
  for (const Row& r : rows) EXPECT_FALSE(r.deleted);  // nobody holds the number
}

TEST(ExchangeProcesses, TwoPartnersGetConsecutiveConnectRecords) {
  Folder f;
  Process p1(f, "p1", partner(f, "P1", "count", "0", "6"));
  Process p2(f, "p2", partner(f, "P2", "count", "0", "6"));
  ASSERT_TRUE(p1.shows("ready"));
  ASSERT_TRUE(p2.shows("ready"));
  Process c(f, "client", client(f, "P1 P2", "once"));
  ASSERT_EQ(c.status(), 0) << c.errors();
  EXPECT_EQ(c.output(), "connection 2 {1, 2}\nstopped\n");
  ASSERT_EQ(p1.status(), 0);
  ASSERT_EQ(p2.status(), 0);
  EXPECT_EQ(p1.output(), "ready\nconnect from Client Master C1\nstopped 0\n");
  EXPECT_EQ(p2.output(), "ready\nconnect from Client Master C1\nstopped 1\n");
  const std::vector<Row> rows = f.messages();
  ASSERT_EQ(rows.size(), 6u);
  // Later records carry the second number: only P2 recognises them.
  const std::vector<std::tuple<std::string, std::string, std::string, bool>> expected = {
      {"1", "P1", "P1", false}, {"1", "P2", "P2", true}, {"3", "P1", "2", false},
      {"3", "P2", "2", true},   {"4", "P1", "2", false}, {"4", "P2", "2", true},
  };
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const auto& [op, to, number, deleted] = expected[i];
    EXPECT_EQ(rows[i].field.at("OP_CODE"), op) << i;
    EXPECT_EQ(rows[i].field.at(op == "1" ? "QV_R4" : "QV_R2"), to) << i;
    if (op != "1") {
      EXPECT_EQ(rows[i].field.at("QV_R4"), number) << i;
    }
    EXPECT_EQ(rows[i].deleted, deleted) << i;
  }
}

// Keeps both cores busy for as long as it lives, as other work on a loaded machine does.
class CpuHog {
 public:
  explicit CpuHog(unsigned threads) {
    for (unsigned i = 0; i < threads; ++i)
      spinners_.emplace_back([this] {
        while (!stop_.load(std::memory_order_relaxed)) {
        }
      });
  }
  ~CpuHog() {
    stop_ = true;
    for (std::thread& t : spinners_) t.join();
  }

 private:
  std::atomic<bool> stop_{false};
  std::vector<std::thread> spinners_;
};

struct ContentionCase {
  int writers;
  int each;
  unsigned hog_threads;
};

class ManyWriters : public ::testing::TestWithParam<ContentionCase> {};

TEST_P(ManyWriters, LoseNothingAndNeverGiveUpOnALock) {
  const ContentionCase c = GetParam();
  Folder f;
  CpuHog hog(c.hog_threads);
  Process reader(f, "reader", partner(f, "Reader", "count", std::to_string(c.writers * c.each)));
  ASSERT_TRUE(reader.shows("ready"));
  std::vector<std::unique_ptr<Process>> writers;
  for (int w = 1; w <= c.writers; ++w)
    writers.push_back(std::make_unique<Process>(f, "w" + std::to_string(w),
                                                client(f, "Reader", "write", std::to_string(c.each),
                                                       "W" + std::to_string(w))));
  for (auto& w : writers) {
    EXPECT_EQ(w->status(), 0) << w->errors();
    EXPECT_EQ(w->output().find("Lock Process Failed"), std::string::npos) << w->output();
  }
  ASSERT_EQ(reader.status(), 0) << reader.errors();
  EXPECT_EQ(reader.output().find("Lock Process Failed"), std::string::npos);
  // The writers' connect requests arrive in any order; every one is answered.
  for (int w = 1; w <= c.writers; ++w)
    EXPECT_NE(reader.output().find("connect from W" + std::to_string(w) + " Master C1\n"), std::string::npos);
  EXPECT_NE(reader.output().find("stopped " + std::to_string(c.writers * c.each) + "\n"), std::string::npos)
      << reader.output();
  std::set<std::string> data;
  int connects = 0;
  for (const Row& r : f.messages()) {
    if (r.field.at("OP_CODE") == "1") {
      ++connects;
      continue;
    }
    EXPECT_EQ(r.field.at("OP_CODE"), "3");
    EXPECT_EQ(r.field.at("QV_R2"), "Reader");
    EXPECT_EQ(r.field.at("QV_R5"), "FALSE");
    EXPECT_TRUE(r.deleted);
    data.insert(r.field.at("QV_R3"));
  }
  EXPECT_EQ(connects, c.writers);
  EXPECT_EQ(data.size(), static_cast<std::size_t>(c.writers * c.each));
  for (int w = 1; w <= c.writers; ++w)
    for (int i = 1; i <= c.each; ++i)
      EXPECT_TRUE(data.count("W" + std::to_string(w) + "-" + std::to_string(i))) << w << "-" << i;
}

INSTANTIATE_TEST_SUITE_P(Contention, ManyWriters,
                         ::testing::Values(ContentionCase{4, 250, 0},
                                           // A loaded machine: both cores busy beside them.
                                           ContentionCase{8, 500, 2}),
                         [](const ::testing::TestParamInfo<ContentionCase>& param_info) {
                           const ContentionCase& c = param_info.param;
                           return std::to_string(c.writers) + "x" + std::to_string(c.each) +
                                  (c.hog_threads ? "_Loaded" : "");
                         });

// Sets an environment variable for the processes started while it lives.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* name, const char* value) : name_(name) {
#ifdef _WIN32
    _putenv_s(name, value);
#else
    setenv(name, value, 1);
#endif
  }
  ~ScopedEnvironment() {
#ifdef _WIN32
    _putenv_s(name_, "");
#else
    unsetenv(name_);
#endif
  }

 private:
  const char* name_;
};

TEST(ExchangeProcesses, ASenderThatCannotGetTheLockIsTold) {
  Folder f;
  const ScopedEnvironment short_wait("QV_LOCK_WAIT", "0.2");
  {
    // Another process keeps the message table's file lock beyond the writer's limit.
    test::TestRuntime holder;
    TableLayer& tables = holder.rt.service<TableLayer>();
    tables.select_free_area();
    ASSERT_TRUE(tables.open_shared(holder.rt, f.file("QV2.DBF")));
    ASSERT_TRUE(tables.file_lock());
    Process blocked(f, "blocked", {kScripts + "/acked_writer.prg", f.path(), "Reader", "2", "Blocked"});
    ASSERT_EQ(blocked.status(), 0) << blocked.errors();
    const std::string out = blocked.output();
    EXPECT_NE(out.find("Lock Process Failed\n"), std::string::npos) << out;
    EXPECT_NE(out.find("failed 1 .T.\n"), std::string::npos) << out;
    EXPECT_NE(out.find("failed 2 .T.\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("ack "), std::string::npos) << out;
    tables.close_all();
  }
  EXPECT_TRUE(f.messages().empty());
  // Once the lock is free, sends go through and say nothing.
  Process free_again(f, "free", {kScripts + "/acked_writer.prg", f.path(), "Reader", "2", "Free"});
  ASSERT_EQ(free_again.status(), 0) << free_again.errors();
  EXPECT_NE(free_again.output().find("ack 2\n"), std::string::npos) << free_again.output();
  EXPECT_EQ(free_again.output().find("failed"), std::string::npos) << free_again.output();
  EXPECT_EQ(f.messages().size(), 3u);
}

TEST(ExchangeProcesses, KilledWriterLeavesATableThatTakesFurtherAppends) {
  Folder f;
  {
    Process endless(f, "endless", client(f, "Nobody", "write", "1000000", "Endless"));
    // Wait until it is well into its appends, then kill it mid-stream.
    const auto give_up = std::chrono::steady_clock::now() + kPatience;
    while (f.messages().size() < 50 && std::chrono::steady_clock::now() < give_up)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    endless.kill();
  }
  const std::size_t before = f.messages().size();
  ASSERT_GE(before, 50u);
  Process after(f, "after", client(f, "Nobody", "write", "5", "After"));
  ASSERT_EQ(after.status(), 0) << after.errors();
  const std::vector<Row> rows = f.messages();
  ASSERT_EQ(rows.size(), before + 6);  // a connect request and five data blocks
  EXPECT_EQ(rows.back().field.at("QV_R3"), "After-5");
  for (std::size_t i = 0; i + 1 < rows.size(); ++i) EXPECT_FALSE(rows[i].field.at("OP_CODE").empty()) << i;
}

}  // namespace
}  // namespace qv

namespace qv {
namespace {

// What the client's "long" mode sends: "0 2 4 6 ...", cut to `length` bytes.
std::string long_text(std::size_t length) {
  std::string text;
  while (text.size() < length) text += std::to_string(text.size()) + " ";
  return text.substr(0, length);
}

TEST(ExchangeLongData, ALongTextArrivesWholeInBlocksAndTheCeilingIsKept) {
  constexpr std::size_t kLength = 1000;  // four blocks: three full ones and the rest
  Folder f;
  Process p(f, "partner", partner(f, "Long", "show", "2"));
  ASSERT_TRUE(p.shows("ready")) << p.errors();
  Process c(f, "client", client(f, "Long", "long", std::to_string(kLength)));
  ASSERT_EQ(c.status(), 0) << c.errors();
  ASSERT_EQ(p.status(), 0) << p.errors();
  // Read back trimmed, as a one-block text is: the text ends with a blank.
  const std::string full = long_text(kLength);
  const std::string text(trim(full));
  EXPECT_EQ(p.output(), "ready\nconnect from Client Master C1\ngot " + std::to_string(text.size()) + " " + text +
                            "\ngot 5 short\nstopped 2\n");
  EXPECT_EQ(c.output(),
            "connection 1 {1}\nLong data of 65537 bytes is over the 65536-byte ceiling: nothing sent\n"
            "long NIL NIL .F.\nstopped\n");

  // The blocks of the long text in order, every one but the last filled, then the short one as a
  // plain block; each marked as it was read.
  const std::vector<Row> rows = f.messages();
  ASSERT_EQ(rows.size(), 6u);
  const std::vector<std::string> parts = {"FIRST", "MORE", "MORE", "LAST", "FALSE"};
  std::string joined;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const Row& r = rows[i + 1];
    EXPECT_TRUE(r.deleted) << i;
    EXPECT_EQ(r.field.at("OP_CODE"), "3");
    EXPECT_EQ(r.field.at("QV_R5"), parts[i]) << i;
    if (i < 4) joined += i < 3 ? full.substr(i * 254, 254) : r.field.at("QV_R3");
  }
  EXPECT_EQ(joined, text);
  EXPECT_EQ(rows[5].field.at("QV_R3"), "short");
}

TEST(ExchangeAcceptanceWait, TheClientLearnsWhetherItsPartnerAcceptedInTime) {
  struct Case {
    const char* partner_mode;  // nullptr: no partner at all
    const char* seconds;
    const char* answer;
  };
  const Case cases[] = {{"echo", "30", ".T."}, {"refuse", "0.5", ".F."}, {nullptr, "0.3", ".F."}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.partner_mode ? k.partner_mode : "no partner");
    Folder f;
    std::optional<Process> p;
    if (k.partner_mode) {
      // Stops once it has examined the connect request and the disconnect.
      p.emplace(f, "partner", partner(f, "Echo", k.partner_mode, "0", "2"));
      ASSERT_TRUE(p->shows("ready")) << p->errors();
    }
    Process c(f, "client", client(f, "Echo", "wait", k.seconds));
    ASSERT_EQ(c.status(), 0) << c.errors();
    EXPECT_EQ(c.output(), std::string("connection 1 {1}\naccepted ") + k.answer + "\nstopped\n");
    if (p) {
      EXPECT_EQ(p->status(), 0) << p->errors();
    }
  }
}

}  // namespace
}  // namespace qv
