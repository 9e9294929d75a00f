// The job queue of examples/ with its durable worker killed at random moments: every job is
// answered, a job is handled again only when a kill cut its handling short (at most once per
// kill), every record of the message table ends marked, and the worker's saved position is what
// it read up to; the tables are checked through our table layer and through python's dbfread.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <random>
#include <sstream>
#include <thread>

#include "process.hpp"
#include "qv/table_layer.hpp"
#include "qv/text.hpp"
#include "temp_dir.hpp"
#include "test_runtime.hpp"
#include "watched_process.hpp"

namespace qv {
namespace {

using test::read_file;

constexpr auto kPatience = std::chrono::seconds(120);
const std::string kJobQueue = std::string(QV_SOURCE_DIR) + "/examples/jobqueue";
constexpr int kJobs = 1000;
constexpr int kKills = 20;
// Each worker lives for 1 to this many jobs before its kill, so all kills fall before the last
// jobs: a kill after the client has gone would leave a repeated answer nobody reads.
constexpr int kMostJobsPerLife = 40;
constexpr int kMostKillDelayMs = 5;

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class Folder {
 public:
  Folder() {
    const test::Spawned made =
        test::spawn_captured(QVTABLES, {"create", path()}, dir_.file("made.out"), dir_.file("made.err"));
    EXPECT_EQ(test::wait_status(made.pid), 0) << read_file(made.err_path);
  }
  std::string path() const { return dir_.path().string(); }
  std::string file(const std::string& name) const { return dir_.file(name); }

  // Deletion mark and the named fields, trimmed, of every record: through our table layer.
  std::vector<std::vector<std::string>> through_table_layer(const std::string& table,
                                                            const std::vector<std::string>& fields) const {
    test::TestRuntime t;
    TableLayer& tables = t.rt.service<TableLayer>();
    tables.select_free_area();
    EXPECT_TRUE(tables.open_shared(t.rt, file(table)));
    std::vector<std::vector<std::string>> out;
    for (std::int64_t n = 1; n <= tables.record_count(); ++n) {
      tables.go_to(n);
      std::vector<std::string> r{tables.is_deleted() ? "*" : " "};
      for (const std::string& f : fields) r.push_back(std::string(trim(tables.read_field(t.rt, f))));
      out.push_back(r);
    }
    tables.close_all();
    return out;
  }

  // The same through python's dbfread, which knows nothing of our code, in record order.
  std::vector<std::vector<std::string>> through_dbfread(const std::string& table,
                                                        const std::vector<std::string>& fields) const {
    const std::string script = file("read.py");
    // dbfread keeps live and deleted records apart; the record order is rebuilt from the raw
    // deletion flags it reads alongside (one per record, in order).
    test::write_file(script,
                     "import sys, dbfread\n"
                     "t = dbfread.DBF(sys.argv[1], load=True, char_decode_errors='strict')\n"
                     "live, deleted = list(t.records), list(t.deleted)\n"
                     "with open(sys.argv[1], 'rb') as f:\n"
                     "    data = f.read()\n"
                     "hl = int.from_bytes(data[8:10], 'little'); rl = int.from_bytes(data[10:12], 'little')\n"
                     "n = int.from_bytes(data[4:8], 'little')\n"
                     "for i in range(n):\n"
                     "    mark = chr(data[hl + i * rl])\n"
                     "    r = deleted.pop(0) if mark == '*' else live.pop(0)\n"
                     "    print('\\t'.join([mark] + [r[f].strip() for f in sys.argv[2:]]))\n");
    std::vector<std::string> args = {script, file(table)};
    args.insert(args.end(), fields.begin(), fields.end());
    const test::Spawned py = test::spawn_captured("/usr/bin/python3", args, file("read.out"), file("read.err"));
    EXPECT_EQ(test::wait_status(py.pid), 0) << read_file(py.err_path);
    std::vector<std::vector<std::string>> out;
    for (const std::string& line : lines_of(read_file(py.out_path))) {
      std::vector<std::string> r;
      std::stringstream cells(line);
      for (std::string cell; std::getline(cells, cell, '\t');) r.push_back(cell);
      r.resize(fields.size() + 1);
      out.push_back(r);
    }
    return out;
  }

 private:
  test::TempDir dir_;
};

class Process : public test::WatchedProcess {
 public:
  Process(const Folder& f, const std::string& tag, std::vector<std::string> args)
      : WatchedProcess(test::spawn_captured(QVRUN, std::move(args), f.file(tag + ".out"), f.file(tag + ".err")),
                       {kPatience, std::chrono::milliseconds(1)}) {}
};

std::mt19937 seeded_random() {
  const char* fixed = std::getenv("QV_KILL_SEED");
  const unsigned seed = fixed ? static_cast<unsigned>(std::strtoul(fixed, nullptr, 10)) : std::random_device{}();
  std::cout << "kill moments from seed " << seed << " (QV_KILL_SEED repeats them)\n";
  return std::mt19937(seed);
}

// How often each job was handled, from the "job N" lines of a worker's output.
void count_jobs(const std::string& output, std::map<int, int>& handled) {
  for (const std::string& line : lines_of(output))
    if (line.starts_with("job ")) ++handled[std::stoi(line.substr(4))];
}

TEST(DurableWorker, KilledTwentyTimesEveryJobIsDoneAndDuplicatesAreBounded) {
  std::mt19937 random = seeded_random();
  Folder f;
  // The client starts first: its connect request and all its jobs wait for the worker.
  Process client(f, "client", {kJobQueue + "/client.prg", f.path(), std::to_string(kJobs), "120"});
  std::map<int, int> handled;
  for (int kill = 1; kill <= kKills; ++kill) {
    SCOPED_TRACE("kill " + std::to_string(kill));
    Process worker(f, "worker" + std::to_string(kill), {kJobQueue + "/worker.prg", f.path()});
    const int jobs = std::uniform_int_distribution<int>(1, kMostJobsPerLife)(random);
    ASSERT_TRUE(worker.shows("job ", static_cast<std::size_t>(jobs))) << worker.errors();
    std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(0, kMostKillDelayMs)(random)));
    worker.kill();
    count_jobs(worker.output(), handled);
  }
  Process last(f, "worker-last", {kJobQueue + "/worker.prg", f.path()});
  ASSERT_EQ(client.status(), 0) << client.errors();
  ASSERT_EQ(last.status(), 0) << last.errors();
  count_jobs(last.output(), handled);

  // Every job handled, and repeats at most one per kill (two kills in a row may both land on the
  // same job, which is then handled three times).
  int repeats = 0;
  for (int job = 1; job <= kJobs; ++job) {
    ASSERT_TRUE(handled.contains(job)) << "job " << job << " was never handled";
    repeats += handled[job] - 1;
  }
  EXPECT_EQ(handled.size(), static_cast<std::size_t>(kJobs));
  EXPECT_LE(repeats, kKills);
  std::cout << repeats << " repeated handlings over " << kKills << " kills\n";

  // The client printed every answer once; answers that came again were counted, not lost.
  std::map<int, int> answered;
  for (const std::string& line : lines_of(client.output()))
    if (line.find(" squared is ") != std::string::npos) ++answered[std::stoi(line)];
  EXPECT_EQ(answered.size(), static_cast<std::size_t>(kJobs));
  for (const auto& [job, times] : answered) EXPECT_EQ(times, 1) << job;
  EXPECT_TRUE(client.output().ends_with("stopped\n") || client.output().find("answers came twice") != std::string::npos)
      << client.output();

  // Every record is marked, and both readers agree.
  const std::vector<std::string> message_fields = {"OP_CODE", "QV_R1", "QV_R2", "QV_R3", "QV_R4"};
  const auto ours = f.through_table_layer("QV2.DBF", message_fields);
  EXPECT_EQ(ours, f.through_dbfread("QV2.DBF", message_fields));
  ASSERT_GE(ours.size(), static_cast<std::size_t>(2 * kJobs + 2));
  for (std::size_t i = 0; i < ours.size(); ++i) EXPECT_EQ(ours[i][0], "*") << "record " << i + 1 << " unmarked";

  // One saved position, the worker's, at the last record: the client's disconnect.
  const std::vector<std::string> position_fields = {"QV_SERVER", "QV_TABLE", "QV_RECNO"};
  const auto positions = f.through_table_layer("QVPOS.DBF", position_fields);
  EXPECT_EQ(positions, f.through_dbfread("QVPOS.DBF", position_fields));
  const std::vector<std::vector<std::string>> want = {{" ", "Worker", "QV2.DBF", std::to_string(ours.size())}};
  EXPECT_EQ(positions, want);
}

// A durable and a plain server in one folder, both started after their clients wrote: the durable
// one handles what waited for it, the plain one ignores it as before and takes only what comes
// after its first poll.
TEST(DurableWorker, SharesAFolderWithAPlainServerThatStillIgnoresWhatCameBefore) {
  const std::string scripts = EXCHANGE_SCRIPTS;
  Folder f;
  auto writer = [&](const std::string& name, const std::string& partner, const std::string& mode) {
    return std::vector<std::string>{scripts + "/client.prg", f.path(), partner, mode, "3", name};
  };
  Process early_a(f, "early-a", writer("A", "Keeper", "write"));
  ASSERT_EQ(early_a.status(), 0) << early_a.errors();
  Process early_b(f, "early-b", writer("B", "Plain", "write"));
  ASSERT_EQ(early_b.status(), 0) << early_b.errors();

  Process keeper(f, "keeper", {scripts + "/partner.prg", f.path(), "Keeper", "show", "3", "0", "durable"});
  Process plain(f, "plain", {scripts + "/partner.prg", f.path(), "Plain", "show", "1"});
  ASSERT_TRUE(plain.shows("ready")) << plain.errors();
  ASSERT_EQ(keeper.status(), 0) << keeper.errors();
  // Its first exchange step, before its first tick, already finds the waiting request.
  EXPECT_EQ(keeper.output(), "connect from A Master C1\nready\ngot 3 A-1\ngot 3 A-2\ngot 3 A-3\nstopped 3\n");

  Process late(f, "late", writer("C", "Plain", "once"));
  ASSERT_EQ(late.status(), 0) << late.errors();
  ASSERT_EQ(plain.status(), 0) << plain.errors();
  EXPECT_EQ(plain.output(), "ready\nconnect from C Master C1\ngot 5 hello\nstopped 1\n");

  // What the plain server never saw stays unmarked: B's connect request and blocks.
  const auto rows = f.through_table_layer("QV2.DBF", {"OP_CODE", "QV_R1", "QV_R2"});
  for (const auto& r : rows) {
    if (r[2] == "B") {
      EXPECT_EQ(r[0], " ") << r[1];
    }
  }
}

}  // namespace
}  // namespace qv
