// Writers and readers of "QV2.DBF" killed at random moments mid-stream: every message a writer
// saw its send return for is in the table exactly once, whole, read by our table layer and by an
// independent DBF reader alike; the table takes appends afterwards; a restarted reader is handed
// nothing twice.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <thread>

#include "exchange_pair.hpp"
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

using exchange_pair::acknowledged;
using exchange_pair::block;
using exchange_pair::kPatience;
using exchange_pair::kReader;
using exchange_pair::lines_of;
using exchange_pair::received;
const std::string kScripts = EXCHANGE_SCRIPTS;
const std::string kEndless = "1000000";
// The longest a victim runs past its first acknowledgement before the kill; sends take about a
// millisecond each, so the kill lands anywhere in the first tens of sends and inside them.
constexpr int kMaxKillDelayMs = 40;
constexpr std::size_t kMessageRecordLength = 453;

const char* const kFields[] = {"OP_CODE", "QV_R1", "QV_R2", "QV_R3", "QV_R4", "QV_R5"};

// One record, its deletion mark first ("*" or " "), then the fields trimmed.
using Record = std::vector<std::string>;

class Folder {
 public:
  Folder() {
    const test::Spawned made = test::spawn_captured(QVTABLES, {"create", dir_.path().string()}, dir_.file("made.out"),
                                                    dir_.file("made.err"));
    EXPECT_EQ(test::wait_status(made.pid), 0) << read_file(made.err_path);
  }
  std::string path() const { return dir_.path().string(); }
  std::string file(const std::string& name) const { return dir_.file(name); }
  std::string messages_path() const { return file("QV2.DBF"); }

  // The message table read through the table layer, as another process would.
  std::vector<Record> through_table_layer() const {
    test::TestRuntime t;
    TableLayer& tables = t.rt.service<TableLayer>();
    tables.select_free_area();
    EXPECT_TRUE(tables.open_shared(t.rt, messages_path()));
    std::vector<Record> out;
    for (std::int64_t n = 1; n <= tables.record_count(); ++n) {
      tables.go_to(n);
      Record r{tables.is_deleted() ? "*" : " "};
      for (const char* f : kFields) r.push_back(std::string(trim(tables.read_field(t.rt, f))));
      out.push_back(r);
    }
    tables.close_all();
    return out;
  }

  // The message table read by python's dbfread, which knows nothing of our code. Fields go out
  // separated by a tab, which no block holds.
  std::vector<Record> through_dbfread() const {
    const std::string script = file("read.py");
    test::write_file(script,
                     "import sys, dbfread\n"
                     "t = dbfread.DBF(sys.argv[1], load=True, char_decode_errors='strict')\n"
                     "for mark, records in ((' ', t.records), ('*', t.deleted)):\n"
                     "    for r in records:\n"
                     "        print('\\t'.join([mark] + [r[f].strip() for f in t.field_names]))\n");
    const test::Spawned py = test::spawn_captured("/usr/bin/python3", {script, messages_path()}, file("read.out"),
                                                  file("read.err"));
    EXPECT_EQ(test::wait_status(py.pid), 0) << read_file(py.err_path);
    std::vector<Record> out;
    for (const std::string& line : lines_of(read_file(py.out_path))) {
      Record r;
      std::stringstream fields(line);
      for (std::string value; std::getline(fields, value, '\t');) r.push_back(value);
      out.push_back(r);
    }
    return out;
  }

 private:
  TempDir dir_;
};

// A qvrun process whose output goes to the folder; a kill is SIGKILL, so it gets no chance to
// finish what it is writing. Output is looked at often, so a kill lands soon after what it awaits.
class Process : public test::WatchedProcess {
 public:
  Process(const Folder& folder, const std::string& tag, std::vector<std::string> args)
      : WatchedProcess(test::spawn_captured(QVRUN, std::move(args), folder.file(tag + ".out"), folder.file(tag + ".err")),
                       {kPatience, std::chrono::milliseconds(2)}) {}
};

std::vector<std::string> writer(const Folder& f, const std::string& name, const std::string& count) {
  return {kScripts + "/acked_writer.prg", f.path(), kReader, count, name};
}

std::vector<std::string> reader(const Folder& f, const std::string& limit = "0") {
  return {kScripts + "/arrivals.prg", f.path(), kReader, limit, "every"};
}

std::mt19937 seeded_random() {
  const char* fixed = std::getenv("QV_KILL_SEED");
  const unsigned seed = fixed ? static_cast<unsigned>(std::strtoul(fixed, nullptr, 10)) : std::random_device{}();
  std::cout << "kill moments from seed " << seed << " (QV_KILL_SEED repeats them)\n";
  return std::mt19937(seed);
}

// Lets the writer get under way, then kills it a random few milliseconds later.
void kill_mid_stream(Process& p, std::mt19937& random) {
  ASSERT_TRUE(p.shows("ack 1\n")) << p.errors();
  std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(0, kMaxKillDelayMs)(random)));
  p.kill();
}

// Checks the table as both readers see it: they agree, every record is whole, each writer's
// blocks run 1, 2, ... with nothing twice, and every acknowledged block is there.
void expect_whole_table(const Folder& f, const std::map<std::string, int>& last_ack) {
  const std::vector<Record> ours = f.through_table_layer();
  const std::vector<Record> theirs = f.through_dbfread();
  EXPECT_EQ(std::multiset<Record>(ours.begin(), ours.end()), std::multiset<Record>(theirs.begin(), theirs.end()));

  // The file ends right after the counted records, with the end-of-file byte.
  struct stat st {};
  ASSERT_EQ(::stat(f.messages_path().c_str(), &st), 0);
  const std::string bytes = read_file(f.messages_path());
  const std::size_t header_length = static_cast<unsigned char>(bytes[8]) + 256u * static_cast<unsigned char>(bytes[9]);
  EXPECT_EQ(bytes.size(), header_length + ours.size() * kMessageRecordLength + 1);
  EXPECT_EQ(bytes.back(), '\x1A');

  std::map<std::string, std::int64_t> connect_record;  // writer -> its connect request's number
  std::map<std::string, std::vector<int>> numbers;     // writer -> its blocks' numbers in table order
  for (std::size_t i = 0; i < ours.size(); ++i) {
    const Record& r = ours[i];
    ASSERT_EQ(r.size(), 7u) << i;
    const std::string& op = r[1];
    if (op == "1") {
      EXPECT_EQ(r[3], "Master") << i;
      EXPECT_EQ(r[4], "C1") << i;
      EXPECT_EQ(r[5], kReader) << i;
      EXPECT_TRUE(connect_record.emplace(r[2], static_cast<std::int64_t>(i + 1)).second) << "two connects by " << r[2];
      continue;
    }
    ASSERT_EQ(op, "3") << "record " << i + 1 << " is neither a connect request nor a data block";
    EXPECT_EQ(r[3], kReader) << i;
    EXPECT_EQ(r[6], "FALSE") << i;
    const std::string& payload = r[4];
    const std::size_t dash = payload.rfind('-', payload.find(':'));
    ASSERT_NE(dash, std::string::npos) << payload;
    const std::string name = payload.substr(0, dash);
    const int n = std::atoi(payload.c_str() + dash + 1);
    EXPECT_EQ(payload, block(name, n)) << "record " << i + 1 << " is torn or changed";
    EXPECT_EQ(r[2], name) << i;
    ASSERT_TRUE(connect_record.contains(name)) << "a block of " << name << " before its connect request";
    EXPECT_EQ(r[5], std::to_string(connect_record[name])) << i;
    numbers[name].push_back(n);
  }
  for (const auto& [name, last] : last_ack) {
    const std::vector<int>& got = numbers[name];
    // Blocks 1..last acknowledged, in order, once each; one more may have been written whole
    // when the kill came between its commit and its acknowledgement.
    ASSERT_GE(got.size(), static_cast<std::size_t>(last)) << name << " lost acknowledged blocks";
    EXPECT_LE(got.size(), static_cast<std::size_t>(last) + 1) << name;
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], static_cast<int>(i) + 1) << name;
  }
  EXPECT_EQ(numbers.size(), last_ack.size());
  int caught_between = 0;  // kills that fell between a block's commit and its acknowledgement
  for (const auto& [name, last] : last_ack) caught_between += numbers[name].size() > static_cast<std::size_t>(last);
  std::cout << ours.size() << " records from " << last_ack.size() << " writers; " << caught_between
            << " killed between a commit and its acknowledgement\n";
}

// After the kills the table still takes appends, which a reader then receives.
void expect_further_appends(const Folder& f, std::map<std::string, int>& last_ack) {
  Process after_reader(f, "after-reader", reader(f, "5"));
  ASSERT_TRUE(after_reader.shows("ready\n")) << after_reader.errors();
  Process after(f, "after", writer(f, "After", "5"));
  ASSERT_EQ(after.status(), 0) << after.errors();
  ASSERT_EQ(after_reader.status(), 0) << after_reader.errors();
  std::vector<std::string> want;
  for (int n = 1; n <= 5; ++n) want.push_back(block("After", n));
  EXPECT_EQ(received(after_reader), want);
  last_ack["After"] = 5;
}

TEST(ExchangeKills, KilledWritersLeaveEveryAcknowledgedMessageOnceAndWhole) {
  constexpr int kRounds = 40;
  std::mt19937 random = seeded_random();
  Folder f;
  // A reader takes and marks blocks the whole time, so its marks meet the appends.
  Process steady_reader(f, "reader", reader(f));
  ASSERT_TRUE(steady_reader.shows("ready\n")) << steady_reader.errors();
  std::map<std::string, int> last_ack;
  for (int round = 1; round <= kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    // Two writers at once: one is killed while the other goes on appending.
    const std::string a = "A" + std::to_string(round), b = "B" + std::to_string(round);
    Process wa(f, a, writer(f, a, kEndless));
    Process wb(f, b, writer(f, b, kEndless));
    kill_mid_stream(wa, random);
    kill_mid_stream(wb, random);
    for (const Process* p : {&wa, &wb}) {
      const std::vector<int> acks = acknowledged(*p);
      for (std::size_t i = 0; i < acks.size(); ++i) ASSERT_EQ(acks[i], static_cast<int>(i) + 1);
    }
    last_ack[a] = static_cast<int>(acknowledged(wa).size());
    last_ack[b] = static_cast<int>(acknowledged(wb).size());
  }
  steady_reader.kill();
  const std::vector<std::string> got = received(steady_reader);
  EXPECT_EQ(std::set<std::string>(got.begin(), got.end()).size(), got.size()) << "a block delivered twice";
  expect_further_appends(f, last_ack);
  expect_whole_table(f, last_ack);
}

TEST(ExchangeKills, RestartedReaderIsHandedNothingTwice) {
  constexpr int kRounds = 10;
  constexpr int kAfterRestart = 20;
  std::mt19937 random = seeded_random();
  Folder f;
  std::map<std::string, int> last_ack;
  std::set<std::string> delivered;  // every block any reader printed, across all of them
  for (int round = 1; round <= kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const std::string early = "E" + std::to_string(round), late = "L" + std::to_string(round);
    {
      Process victim(f, "victim" + std::to_string(round), reader(f));
      ASSERT_TRUE(victim.shows("ready\n")) << victim.errors();
      Process w(f, early, writer(f, early, kEndless));
      // Killed while blocks stream in; its writer is killed later, so blocks for the dead reader's
      // connection keep arriving after it.
      ASSERT_TRUE(victim.shows("got ")) << victim.errors();
      std::this_thread::sleep_for(
          std::chrono::milliseconds(std::uniform_int_distribution<int>(0, kMaxKillDelayMs)(random)));
      victim.kill();
      std::this_thread::sleep_for(
          std::chrono::milliseconds(std::uniform_int_distribution<int>(0, kMaxKillDelayMs)(random)));
      w.kill();
      last_ack[early] = static_cast<int>(acknowledged(w).size());
      for (const std::string& got : received(victim)) {
        EXPECT_EQ(got.rfind(early + "-", 0), 0u) << got;
        EXPECT_TRUE(delivered.insert(got).second) << got << " delivered twice";
      }
    }
    // The same name again: it starts at the end of the table, so it gets the new writer's blocks
    // and none left behind for the dead one.
    Process restarted(f, "restarted" + std::to_string(round), reader(f, std::to_string(kAfterRestart)));
    ASSERT_TRUE(restarted.shows("ready\n")) << restarted.errors();
    Process w(f, late, writer(f, late, std::to_string(kAfterRestart)));
    ASSERT_EQ(w.status(), 0) << w.errors();
    last_ack[late] = kAfterRestart;
    ASSERT_EQ(restarted.status(), 0) << restarted.errors() << restarted.output();
    std::vector<std::string> want;
    for (int n = 1; n <= kAfterRestart; ++n) want.push_back(block(late, n));
    EXPECT_EQ(received(restarted), want);
    for (const std::string& got : received(restarted))
      EXPECT_TRUE(delivered.insert(got).second) << got << " delivered twice";
  }
  expect_further_appends(f, last_ack);
  expect_whole_table(f, last_ack);
}

// A writer on a file system that is full (a file-size limit fails its writes as a full disk
// does): it is told of every message it could not append, and the table stays whole.
TEST(ExchangeFullDisk, AWriterOutOfSpaceIsToldAndTheTableStaysWhole) {
  constexpr int kSends = 30;
  constexpr int kRoomBytes = 8192;  // the empty table and about sixteen records
  Folder f;
  const std::vector<std::string> sends = writer(f, "Full", std::to_string(kSends));
  // Ignoring SIGXFSZ makes a write past the limit fail with an error, as on a full disk.
  std::vector<std::string> args = {"-c", "trap '' XFSZ; exec prlimit --fsize=" + std::to_string(kRoomBytes) + " \"$@\"",
                                   "sh", QVRUN};
  args.insert(args.end(), sends.begin(), sends.end());
  const test::Spawned full =
      test::spawn_captured("/bin/sh", args, f.file("full.out"), f.file("full.err"));
  ASSERT_EQ(test::wait_status(full.pid), 0) << read_file(full.err_path);

  const std::string out = read_file(full.out_path);
  std::map<std::string, int> last_ack = {{"Full", 0}};
  int failed = 0;
  for (const std::string& line : lines_of(out)) {
    if (line.rfind("ack ", 0) == 0) {
      EXPECT_EQ(failed, 0) << "a send went through after one failed";
      EXPECT_EQ(std::stoi(line.substr(4)), ++last_ack["Full"]);
    }
    if (line.rfind("failed ", 0) == 0) {
      ++failed;
      EXPECT_EQ(line, "failed " + std::to_string(last_ack["Full"] + failed) + " .T.");
    }
  }
  EXPECT_GT(last_ack["Full"], 5);
  EXPECT_EQ(last_ack["Full"] + failed, kSends);
  EXPECT_NE(out.find("Append to QV2 failed: File too large\n"), std::string::npos) << out;

  // Every reader reads the same whole table, and it takes appends once there is room again.
  expect_further_appends(f, last_ack);
  expect_whole_table(f, last_ack);
}

}  // namespace
}  // namespace qv
