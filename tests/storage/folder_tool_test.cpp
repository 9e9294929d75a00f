// The operator's commands of qvtables on a folder made by the test: the figures of `stats`
// against what the test wrote and what a live pair does.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <random>
#include <thread>
#include <sstream>

#include "qv/dbf_format.hpp"
#include "qv/delivery_positions.hpp"
#include "qv/server_liveness.hpp"
#include "qv/table_layer.hpp"
#include "table_test_support.hpp"

namespace qv::test {
namespace {

// Runs the table tool as a child process on a fresh folder and compares its exit status, its
// printed text and the bytes of the tables with what the test wrote. Rows usually go in through
// the table layer; the kill test writes the file's bytes itself to get a large table quickly.
// Python then reads the results independently, as JSON or through dbfread, so the tool is not
// judged by its own reader. Helper processes and liveness marks stand for programs using the
// folder, and must be in place before the tool runs and let go before a run that expects a free
// folder.
struct Row {
  bool marked;
  std::vector<std::string> values;  // in field order
};

// A row's values pair with these names by index, so a row may stop short and leave its last fields
// blank, but must not be longer than the list.
const std::vector<std::string> kMessageFields = {"OP_CODE", "QV_R1", "QV_R2", "QV_R3", "QV_R4", "QV_R5"};
const std::vector<std::string> kDirectoryFields = {"QV_F1", "QV_F2", "QV_F3"};

// Both streams go to files of fixed names that each run reuses, so out and err hold the latest run
// only. They are read after the wait, when the child can write no more.
int run_tool(const std::vector<std::string>& args, const TableDir& dir, std::string& out, std::string& err) {
  const Spawned p = spawn_captured(QV_TABLES_TOOL, args, dir.file("tool.out"), dir.file("tool.err"));
  const int status = wait_status(p.pid);
  out = read_file(p.out_path);
  err = read_file(p.err_path);
  return status;
}

// Appends rows through the table layer, under its locks, as the runtime does.
void append_rows(const std::string& path, const std::vector<std::string>& fields, const std::vector<Row>& rows) {
  // The runtime is local and its tables are closed at the end, so this helper does not itself keep
  // a table open when the tool runs next. An ASSERT that fails here returns from this helper
  // alone; the calling test goes on.
  TableRuntime t;
  TableLayer& tables = t.tables();
  tables.select_free_area();
  ASSERT_TRUE(tables.open_shared(t.rt, path));
  ASSERT_TRUE(tables.file_lock());
  for (const Row& r : rows) {
    ASSERT_TRUE(tables.append_blank(t.rt));
    for (std::size_t i = 0; i < r.values.size(); ++i) ASSERT_TRUE(tables.write_field(t.rt, fields[i], r.values[i]));
    if (r.marked) {
      // The appended record is still the current one, so the mark lands on the row just written.
      ASSERT_TRUE(tables.mark_deleted());
    }
  }
  ASSERT_TRUE(tables.flush_all());
  tables.close_all();
}

// The JSON that stats printed, flattened by python into "path value" lines.
std::map<std::string, std::string> flattened(const std::string& json, const TableDir& dir) {
  // Each leaf becomes one line, such as /locks/record_locks/0 5. Values are dumped as JSON again,
  // so strings keep their quotes and booleans read true or false. An empty list or object prints
  // no line, which is why tests check that a key is absent.
  write_file(dir.file("flat.py"),
             "import json, sys\n"
             "def walk(p, v):\n"
             "    if isinstance(v, dict):\n"
             "        for k in v: walk(p + '/' + k, v[k])\n"
             "    elif isinstance(v, list):\n"
             "        for i, x in enumerate(v): walk(p + '/' + str(i), x)\n"
             "    else: print(p, json.dumps(v))\n"
             "walk('', json.load(open(sys.argv[1])))\n");
  write_file(dir.file("stats.json"), json);
  const Spawned py = spawn_captured(QV_SYSTEM_PYTHON, {dir.file("flat.py"), dir.file("stats.json")}, dir.file("flat.out"),
                                    dir.file("flat.err"));
  EXPECT_EQ(wait_status(py.pid), 0) << read_file(py.err_path) << json;
  std::map<std::string, std::string> values;
  std::istringstream lines(read_file(py.out_path));
  // The cut is at the first space: the path must hold none, while the value keeps its own.
  for (std::string line; std::getline(lines, line);) values[line.substr(0, line.find(' '))] = line.substr(line.find(' ') + 1);
  return values;
}

// Each test gets its own folder with the two empty tables that create makes; a failed create ends
// the test in SetUp, before its body runs.
class FolderTool : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string out, err;
    ASSERT_EQ(run_tool({"create", folder()}, dir, out, err), 0) << err;
  }
  // A level below the scratch directory, so the captured output and the python scripts do not lie
  // among the tables the tool looks at.
  std::string folder() const { return dir.file("talk"); }
  std::string messages() const { return folder() + "/QV2.DBF"; }
  std::string directory() const { return folder() + "/QV1.DBF"; }
  TableDir dir;
};

TEST_F(FolderTool, StatsShowsServersBacklogsAndLocksOfTheFolder) {
  // A marked directory row is still listed, with marked true; the expected values below rely on
  // both rows showing in record order.
  append_rows(directory(), kDirectoryFields, {{false, {"Echo", "Slave", "P1"}}, {true, {"Client", "Master", "C1"}}});
  // Records 3 and 6 wait for Echo, whose name is matched upper-cased: two unmarked, the oldest 3,
  // and 6 - 3 = 3 records since. Record 4 is addressed to Master but counts as waiting for Worker,
  // the name in its QV_R4, because it is a connect request. Records 1 and 2 are marked and count
  // only in the total of 6.
  append_rows(messages(), kMessageFields,
              {{true, {"1", "Client", "Master", "C1", "Echo", "TRUE"}},
               {true, {"3", "Client", "Echo", "one", "1"}},
               {false, {"3", "Client", "Echo", "two", "1"}},
               {false, {"1", "Probe", "Master", "C1", "Worker", "FALSE"}},
               {false, {"3", "Echo", "Client", "back", "1"}},
               {false, {"2", "Client", "echo", "Ping", "1"}}});
  // Another process holds record 5's lock and has the table open.
  Peer peer(helper_command());
  ASSERT_EQ(peer.ask("open " + messages()), "ok");
  ASSERT_EQ(peer.ask("goto 5"), "true");
  ASSERT_EQ(peer.ask("rlock"), "true");
  // And a program writes for "Echo": its liveness mark is held.
  TableRuntime echo;
  echo.rt.set_sysmem(slot::kStoragePath, folder());
  // The mark lasts as long as the runtime, which lives to the end of the test. Client has no
  // holder and must show as not running.
  hold_server_liveness(echo.rt, "Echo");

  std::string out, err;
  ASSERT_EQ(run_tool({"stats", "--json", "--interval", "0", folder()}, dir, out, err), 0) << err;
  const std::map<std::string, std::string> f = flattened(out, dir);
  const std::map<std::string, std::string> expected = {
      {"/folder", "\"" + folder() + "\""},
      {"/servers/0/name", "\"Echo\""},
      {"/servers/0/type", "\"Slave\""},
      {"/servers/0/marked", "false"},
      {"/servers/0/running", "true"},
      {"/servers/1/name", "\"Client\""},
      {"/servers/1/marked", "true"},
      {"/servers/1/running", "false"},
      {"/messages/records", "6"},
      {"/messages/unmarked", "4"},
      {"/messages/size_bytes", std::to_string(std::filesystem::file_size(messages()))},
      {"/waiting/ECHO/unmarked", "2"},
      {"/waiting/ECHO/oldest_record", "3"},
      {"/waiting/ECHO/records_since_oldest", "3"},
      {"/waiting/ECHO/age_is_lower_bound", "true"},
      {"/waiting/WORKER/unmarked", "1"},
      {"/waiting/WORKER/oldest_record", "4"},
      {"/waiting/CLIENT/unmarked", "1"},
      {"/locks/open", "true"},
      {"/locks/held_exclusively", "false"},
      {"/locks/file_lock", "false"},
      {"/locks/record_locks/0", "5"},
      {"/locks/waiters", "0"},
  };
  // A key that stats did not print compares as <missing>, so one absent figure fails by name and
  // the loop still checks the others.
  for (const auto& [key, value] : expected) EXPECT_EQ(f.contains(key) ? f.at(key) : "<missing>", value) << key;
  EXPECT_FALSE(f.contains("/waiting/ECHO2")) << out;
  EXPECT_FALSE(f.contains("/locks/record_locks/1")) << out;

  // The same process holding the whole table instead.
  ASSERT_EQ(peer.ask("unlock"), "ok");
  // The record lock was let go first, so the next figures must show the file lock alone, with no
  // record listed.
  ASSERT_EQ(peer.ask("flock"), "true");
  ASSERT_EQ(run_tool({"stats", "--json", "--interval", "0", folder()}, dir, out, err), 0) << err;
  const std::map<std::string, std::string> held = flattened(out, dir);
  EXPECT_EQ(held.at("/locks/file_lock"), "true");
  EXPECT_FALSE(held.contains("/locks/record_locks/0"));
  ASSERT_EQ(peer.ask("close"), "ok");
  ASSERT_EQ(run_tool({"stats", "--json", "--interval", "0", folder()}, dir, out, err), 0) << err;
  // The Echo runtime still holds its liveness mark here, so that mark does not count as the
  // message table being open.
  EXPECT_EQ(flattened(out, dir).at("/locks/open"), "false");
}

TEST_F(FolderTool, StatsMeasuresTheRatesOfALivePair) {
  const std::string scripts = EXCHANGE_SCRIPTS;
  Peer reader({QVRUN, scripts + "/arrivals.prg", folder(), "Reader", "150", "ends"});
  // The reader must be ready before the writer starts, since the writer connects to it by name.
  ASSERT_EQ(reader.line(), "ready");
  Peer writer({QVRUN, scripts + "/acked_writer.prg", folder(), "Reader", "150", "W", "1"});
  ASSERT_EQ(writer.line(), "connection 1");
  // Sampling starts once messages are flowing, so the interval does not fall in the connection
  // phase. The <eof> test ends the loop if the writer stops early.
  for (std::string line = writer.line(); line != "send 5" && line != "<eof>";) line = writer.line();
  std::string out, err;
  ASSERT_EQ(run_tool({"stats", "--json", "--interval", "0.5", folder()}, dir, out, err), 0) << err;
  const std::map<std::string, std::string> f = flattened(out, dir);
  // Every message of the interval is one sender's and one addressee's, and the table grew by them.
  const int sent = std::stoi(f.at("/senders/W/messages"));
  EXPECT_GT(sent, 5) << out;
  EXPECT_EQ(f.at("/addressees/READER/messages"), std::to_string(sent));
  const double seconds = std::stod(f.at("/sampled_seconds"));
  // sampled_seconds is printed to the millisecond.
  const double tolerance = sent / seconds * 0.01;
  // The rate is recomputed from a rounded time: one millisecond in half a second is 0.2 percent,
  // well inside the 1 percent allowed.
  EXPECT_NEAR(std::stod(f.at("/senders/W/per_second")), sent / seconds, tolerance);
  EXPECT_NEAR(std::stod(f.at("/messages/records_per_second")), sent / seconds, tolerance);
  EXPECT_GT(std::stod(f.at("/messages/growth_bytes_per_hour")), 0);
  // Both scripts must still end normally, which shows that taking figures did not disturb the
  // exchange.
  EXPECT_EQ(writer.finish(), 0);
  EXPECT_EQ(reader.finish(), 0);
}

// The records of a table as python's dbfread reads them: the mark, then the fields trimmed,
// separated by tabs.
std::vector<std::string> read_by_dbfread(const std::string& path, const TableDir& dir) {
  // Unmarked records come first and marked ones after them, so with marks present the rows are not
  // in record order. Strict decoding turns a byte that cannot be decoded into a python error, and
  // so into a failed exit status.
  write_file(dir.file("read.py"),
             "import sys, dbfread\n"
             "t = dbfread.DBF(sys.argv[1], load=True, char_decode_errors='strict')\n"
             "rows = [(' ', r) for r in t.records] + [('*', r) for r in t.deleted]\n"
             "for mark, r in rows:\n"
             "    print('\\t'.join([mark] + [r[f].strip() for f in t.field_names]))\n");
  const Spawned py = spawn_captured(QV_SYSTEM_PYTHON, {dir.file("read.py"), path}, dir.file("read.out"), dir.file("read.err"));
  EXPECT_EQ(wait_status(py.pid), 0) << read_file(py.err_path);
  std::vector<std::string> rows;
  std::istringstream lines(read_file(py.out_path));
  for (std::string line; std::getline(lines, line);) rows.push_back(line);
  return rows;
}

TEST_F(FolderTool, PackKeepsUnmarkedRecordsInOrderWithTheirConnectionsAndPositions) {
  // Records 3, 5, 6 and 8 stay and become 1, 2, 3 and 4. In messages QV_R4 holds the record number
  // of their connect request, so it has to follow the move; in a connect request the same field
  // holds a name and must stay as it is.
  append_rows(messages(), kMessageFields,
              {{true, {"1", "Client", "Master", "C1", "Echo", "TRUE"}},  // a connection since closed
               {true, {"3", "Client", "Echo", "handled", "1"}},
               {false, {"1", "Probe", "Master", "C1", "Worker", "TRUE"}},  // a live connection
               {true, {"3", "Probe", "Worker", "handled", "3"}},
               {false, {"3", "Probe", "Worker", "pending", "3"}},
               {false, {"3", "Client", "Echo", "orphan", "1"}},  // nobody read it; its connection is gone
               {true, {"4", "Client", "Echo", "", "1"}},
               {false, {"2", "Probe", "Worker", "Ping", "3"}}});
  const std::string positions = folder() + "/QVPOS.DBF";
  write_bytes(positions, dbf::empty_table(delivery_positions::fields(), 2026, 1, 2));
  // The numbers are given right-aligned in ten characters, the form in which the position codec
  // writes them.
  append_rows(positions, {"QV_SERVER", "QV_TABLE", "QV_RECNO"},
              {{false, {"Worker", "QV2.DBF", "         5"}}, {false, {"Echo", "QV2.DBF", "         2"}},
               {false, {"Late", "QV2.DBF", "         8"}}});

  std::string out, err;
  ASSERT_EQ(run_tool({"pack", folder()}, dir, out, err), 0) << err;
  // Four records of 453 bytes each make the 1812.
  EXPECT_EQ(out, "packed " + messages() + ": removed 4 of 8 records (1812 bytes), kept 4\n");
  // The messages of connection 3 now name record 1. The orphan's connect request was record 1 and
  // is removed, so its reference becomes 0 and cannot point at the new record 1.
  const std::vector<std::string> want = {" \t1\tProbe\tMaster\tC1\tWorker\tTRUE", " \t3\tProbe\tWorker\tpending\t1\t",
                                         " \t3\tClient\tEcho\torphan\t0\t", " \t2\tProbe\tWorker\tPing\t1\t"};
  EXPECT_EQ(read_by_dbfread(messages(), dir), want);
  // Each new position equals the number of kept records up to the old one: 5 has records 3 and 5
  // behind it and gives 2, 2 has none and gives 0, 8 has four and gives 4.
  EXPECT_EQ(read_by_dbfread(positions, dir),
            (std::vector<std::string>{" \tWorker\tQV2.DBF\t2", " \tEcho\tQV2.DBF\t0", " \tLate\tQV2.DBF\t4"}));
  EXPECT_FALSE(std::filesystem::exists(messages() + ".packing"));
  // Packed again: nothing marked, nothing changed.
  const std::string packed = file_bytes(messages());
  ASSERT_EQ(run_tool({"pack", folder()}, dir, out, err), 0) << err;
  EXPECT_EQ(out, "nothing to pack in " + messages() + ": 4 records, none marked\n");
  // The whole file is compared, header included, so a pack with nothing to do must not even
  // rewrite the table.
  EXPECT_EQ(file_bytes(messages()), packed);
}

TEST_F(FolderTool, PackRefusesWhileAProcessHasATableOpen) {
  // The marked record gives pack something to remove, so unchanged bytes below mean that it
  // refused and not that it had no work.
  append_rows(messages(), kMessageFields, {{true, {"3", "Client", "Echo", "handled", "1"}}, {false, {"3", "A", "B", "c", "1"}}});
  // Either table being open has to stop the pack, and the message must name the one that is.
  for (const std::string& table : {messages(), directory()}) {
    SCOPED_TRACE(table);
    const std::string before = file_bytes(messages());
    Peer peer(helper_command());
    ASSERT_EQ(peer.ask("open " + table), "ok");
    std::string out, err;
    EXPECT_EQ(run_tool({"pack", folder()}, dir, out, err), 1);
    EXPECT_EQ(err, "qvtables: refused: " + table + " is open in another process; stop the programs using the folder first\n");
    EXPECT_EQ(out, "");
    EXPECT_EQ(file_bytes(messages()), before);
    EXPECT_FALSE(std::filesystem::exists(messages() + ".packing"));
  }
  // A program between messages has no table open, but its liveness marks keep the directory.
  TableRuntime running;
  running.rt.set_sysmem(slot::kStoragePath, folder());
  hold_server_liveness(running.rt, "Client");
  const std::string before = file_bytes(messages());
  std::string out, err;
  EXPECT_EQ(run_tool({"pack", folder()}, dir, out, err), 1);
  EXPECT_EQ(err, "qvtables: refused: " + directory() + " is open in another process; stop the programs using the folder first\n");
  EXPECT_EQ(file_bytes(messages()), before);
}

TEST_F(FolderTool, RotateRefusesWhileAConnectionIsLive) {
  // Request 1 is marked and so counts as closed; request 2 is unmarked and is the one the refusal
  // must name.
  append_rows(messages(), kMessageFields,
              {{true, {"1", "Client", "Master", "C1", "Echo", "TRUE"}}, {false, {"1", "Probe", "Master", "C1", "Worker", "TRUE"}},
               {false, {"3", "Probe", "Worker", "pending", "2"}}});
  const std::string before = file_bytes(messages());
  std::string out, err;
  EXPECT_EQ(run_tool({"rotate", folder()}, dir, out, err), 1);
  EXPECT_EQ(err, "qvtables: refused: a connection is live in " + folder() +
                     " (connect request 2, Probe to Worker, is unmarked)\n");
  EXPECT_EQ(file_bytes(messages()), before);
  // Still just the two tables from create: a refused rotate must not leave a further table behind.
  std::size_t tables = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder())) tables += entry.path().extension() == ".DBF";
  EXPECT_EQ(tables, 2u);
}

// A message table of `count` records written directly, every third one unmarked.
void write_many(const std::string& path, std::uint32_t count) {
  std::string table = file_bytes(path);
  // Both lengths are taken from the table's own header, low byte first. The casts keep a byte
  // above 127 from turning negative.
  const std::size_t header_length = static_cast<unsigned char>(table[8]) | (static_cast<unsigned char>(table[9]) << 8);
  const std::size_t record_length = static_cast<unsigned char>(table[10]) | (static_cast<unsigned char>(table[11]) << 8);
  // Cuts off the old end mark, so the first record starts right after the header.
  table.resize(header_length);
  for (std::uint32_t n = 1; n <= count; ++n) {
    std::string record(record_length, ' ');
    record[0] = n % 3 == 0 ? ' ' : '*';
    record[1] = '3';
    const std::string text = "block " + std::to_string(n);
    // The mark and the one-character operation code take bytes 0 and 1, so the 64-character fields
    // start at 2, 66 and 130.
    record.replace(2, 6, "Writer");
    record.replace(2 + 64, 6, "Reader");
    record.replace(2 + 128, text.size(), text);
    table += record;
  }
  table += '\x1A';
  // The header still holds the count of the table that was read, and must agree with the records
  // written here.
  dbf::write_u32(std::span<char>(table), dbf::kRecordCountOffset, count);
  write_bytes(path, table);
}

TEST_F(FolderTool, PackKilledAtAnyMomentLeavesTheOldTableOrTheNewOneWhole) {
  constexpr std::uint32_t kRecords = 12000;
  constexpr int kRounds = 8;
  write_many(messages(), kRecords);
  const std::string original = file_bytes(messages());
  // The packed table, from a pack left to finish on a copy.
  TableDir copy;
  // The reference pack runs on a copy, so the original folder stays unpacked for the rounds.
  std::filesystem::copy(folder(), copy.file("talk"));
  std::string out, err;
  const auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(run_tool({"pack", copy.file("talk")}, dir, out, err), 0) << err;
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  const std::string packed = file_bytes(copy.file("talk/QV2.DBF"));
  // Old and new must differ, or the rounds could not tell which of them they found.
  ASSERT_LT(packed.size(), original.size());
  std::mt19937 random(std::random_device{}());
  int old_seen = 0, new_seen = 0;
  for (int round = 0; round < kRounds; ++round) {
    // Only the table is put back. Whatever a killed pack left beside it stays, so later rounds
    // also start over such leftovers.
    write_bytes(messages(), original);
    const Spawned p = spawn_captured(QV_TABLES_TOOL, {"pack", folder()}, dir.file("kill.out"), dir.file("kill.err"));
    // The delay runs from zero to slightly past the time a full pack took, so a kill may come
    // before, during or after the work. The seed differs from run to run.
    std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(0, static_cast<int>(took.count()) + 5)(random)));
    kill_process(p.pid);
    // Until this wait the child's process id cannot be reused, so the kill reaches the right
    // process even if the pack had already ended. After it, nothing writes to the table while it
    // is read. The status is ignored, as both endings are fine.
    wait_status(p.pid);
    const std::string now = file_bytes(messages());
    ASSERT_TRUE(now == original || now == packed) << "round " << round << ": a table neither old nor new";
    (now == original ? old_seen : new_seen)++;
    // Read by dbfread, the old table gives 12000 rows, marked ones included, and the new one 12000
    // / 3 = 4000.
    EXPECT_EQ(read_by_dbfread(messages(), dir).size(), now == original ? kRecords : kRecords / 3) << round;
  }
  std::cout << "killed packs left the old table " << old_seen << " times, the new one " << new_seen << " times\n";
  // A pack after a killed one finishes, and clears what the killed one left.
  ASSERT_EQ(run_tool({"pack", folder()}, dir, out, err), 0) << err;
  // If the last round left the old table, this pack must produce the packed bytes; if it left the
  // new one, there is nothing to do.
  EXPECT_TRUE(file_bytes(messages()) == packed || out.rfind("nothing to pack", 0) == 0) << out;
  EXPECT_FALSE(std::filesystem::exists(messages() + ".packing"));
}

}  // namespace
}  // namespace qv::test
