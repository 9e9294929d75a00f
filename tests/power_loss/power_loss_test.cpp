// Power loss in the middle of a run of sends and marks. Writers append messages through the
// exchange tables' own append, a reader marks some of them, and the file layer's double keeps a
// journal of every write and sync. Each state a power loss could leave (unsynced writes lost,
// landed out of order or in part) is then opened again: every acknowledged message must be
// there exactly once and whole, nothing else may show but whole messages, and the table must
// take appends again. A sample is read by python3-dbfread as well.
#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "crash_states.hpp"
#include "file_journal.hpp"
#include "qv/dbf_format.hpp"
#include "qv/exchange_table_fields.hpp"
#include "qv/exchange_tables.hpp"
#include "qv/os_file.hpp"
#include "qv/records.hpp"
#include "qv/runtime.hpp"
#include "qv/servers.hpp"
#include "qv/table_layer.hpp"
#include "qv/text.hpp"
#include "temp_dir.hpp"
#include "test_runtime.hpp"

namespace qv::test {
namespace {

namespace et = exchange_tables;

constexpr int kVariants = 6;
constexpr int kPythonSampleEvery = 40;
const std::string kMessageTable(et::kMessageFile);
const std::string kPython = QV_SYSTEM_PYTHON;

// A runtime of its own is a process of its own to the tables: its opens and locks are its own.
struct Process {
  explicit Process(const std::string& folder) {
    install_table_layer(rt);
    install_exchange_tables(rt);
    qv_on(rt);
    rt.set_error_hook([this](Runtime&, const ErrorRecord& e) -> Value {
      errors.push_back(e.description);
      return Value(false);
    });
    rt.set_sysmem(slot::kStoragePath, folder);
    rt.set_sysmem(slot::kStorageLevel, storage_level::kShared);
  }
  RecordingConsole console;
  Runtime rt{console};
  std::vector<std::string> errors;
};

// A table whose records cross several disk sectors: five fields of the widest kind.
const std::string kWideTable = "WIDE.DBF";
constexpr int kWideFields = 5;

std::vector<dbf::FieldSpec> wide_fields() {
  std::vector<dbf::FieldSpec> specs;
  for (int i = 1; i <= kWideFields; ++i) specs.push_back({"F" + std::to_string(i), dbf::kMaxCharacterWidth});
  return specs;
}

// The message the run sends as its `n`th: long enough that a record crosses sector boundaries.
FieldValues message(int writer, int n) {
  const std::string id = "W" + std::to_string(writer) + "-" + std::to_string(n);
  return {{"OP_CODE", "3"},
          {"QV_R1", "Writer" + std::to_string(writer)},
          {"QV_R2", "Reader"},
          {"QV_R3", id + " " + std::string(200, static_cast<char>('a' + n % 26))},
          {"QV_R5", "FALSE"},
          {"QV_R4", std::to_string(n)}};
}

// What tells one record from another: a message's data, a wide record's first field.
std::size_t key_field(const FieldValues& m) { return m.size() > kWideFields ? 3 : 0; }
std::string key_of(const FieldValues& m) { return m[key_field(m)].second; }

struct SentRun {
  std::string table = kMessageTable;
  std::vector<FieldValues> sent;         // in send order; the last field holds the send's number
  std::vector<std::size_t> acknowledged; // journal size when each send returned
};

FieldValues wide_record(int n) {
  FieldValues fields;
  for (int i = 1; i < kWideFields; ++i)
    fields.emplace_back(i == 1 ? "F1" : i == 2 ? "F2" : i == 3 ? "F3" : "F4",
                        "R" + std::to_string(n) + "." + std::to_string(i) + std::string(240, static_cast<char>('a' + (n + i) % 26)));
  fields.emplace_back("F5", std::to_string(n));
  return fields;
}

// Appended as a program appends to a table of its own: a blank record, its fields, a flush.
bool append_wide(Process& p, const FieldValues& fields) {
  TableLayer& tables = p.rt.service<TableLayer>();
  if (!tables.append_blank(p.rt)) return false;
  for (const auto& [name, text] : fields) tables.write_field(p.rt, name, text);
  const bool ok = tables.flush();
  tables.unlock();
  return ok;
}

bool send(Process& p, const FieldValues& fields) {
  open_exchange_table(p.rt, kMessageTable);
  const bool ok = append_exchange_record(p.rt, fields);
  close_exchange_table(p.rt);
  return ok;
}

void mark(Process& p, std::int64_t record) {
  open_exchange_table(p.rt, kMessageTable);
  if (p.rt.service<TableLayer>().go_to(record)) mark_exchange_record_deleted(p.rt);
  close_exchange_table(p.rt);
}

class PowerLoss : public testing::Test {
 protected:
  void SetUp() override {
    std::string problem;
    const std::time_t now = std::time(nullptr);
    std::tm t{};
    localtime_r(&now, &t);
    for (const auto& [file, fields] : {std::pair{std::string(et::kDirectoryFile), et::directory_fields()},
                                       std::pair{kMessageTable, et::message_fields()},
                                       std::pair{kWideTable, wide_fields()}})
      ASSERT_TRUE(os::create_new_file(folder.file(file), dbf::empty_table(fields, t.tm_year + 1900, t.tm_mon + 1, t.tm_mday),
                                      problem))
          << problem;
  }
  void TearDown() override { FileJournal::of_this_process().stop(); }

  // `writers` processes send `messages` in turn; a reader marks every third one sent so far.
  SentRun send_all(int writers, int messages) {
    std::vector<std::unique_ptr<Process>> procs;
    for (int w = 0; w < writers; ++w) procs.push_back(std::make_unique<Process>(folder.path().string()));
    Process reader(folder.path().string());
    FileJournal& journal = FileJournal::of_this_process();
    journal.start(folder.path().string());
    SentRun r;
    for (int n = 0; n < messages; ++n) {
      const int w = n % writers;
      r.sent.push_back(message(w, n));
      EXPECT_TRUE(send(*procs[static_cast<std::size_t>(w)], r.sent.back())) << n;
      r.acknowledged.push_back(journal.size());
      if (n % 3 == 2) mark(reader, n);
    }
    procs.clear();  // their tables close
    journal.stop();
    return r;
  }

  // One program appends `records` wide records to a table it keeps open.
  SentRun append_wide_records(int records) {
    Process writer(folder.path().string());
    TableLayer& tables = writer.rt.service<TableLayer>();
    tables.select_free_area();
    EXPECT_TRUE(tables.open_shared(writer.rt, folder.file(kWideTable)));
    FileJournal& journal = FileJournal::of_this_process();
    journal.start(folder.path().string());
    SentRun r;
    r.table = kWideTable;
    for (int n = 0; n < records; ++n) {
      r.sent.push_back(wide_record(n));
      EXPECT_TRUE(append_wide(writer, r.sent.back())) << n;
      r.acknowledged.push_back(journal.size());
    }
    tables.close_all();
    journal.stop();
    return r;
  }

  // Opens a crash state in a folder of its own and checks it; the state's files are written there.
  void check(const CrashState& state, const SentRun& r, const std::string& where) {
    std::filesystem::create_directories(where);
    for (const auto& [path, bytes] : state.files) {
      std::ofstream out(where + "/" + std::filesystem::path(path).filename().string(), std::ios::binary);
      out << bytes;
    }
    const std::string context = "crash after " + std::to_string(state.point) + " operations, " + state.how;
    std::set<std::string> sent, must;
    for (std::size_t i = 0; i < r.sent.size(); ++i) {
      sent.insert(key_of(r.sent[i]));
      if (r.acknowledged[i] <= state.point) must.insert(key_of(r.sent[i]));
    }
    Process after(where);
    TableLayer& tables = after.rt.service<TableLayer>();
    tables.select_free_area();
    ASSERT_TRUE(tables.open_shared(after.rt, where + "/" + r.table)) << context;
    std::set<std::string> seen;
    const std::int64_t count = tables.record_count();
    const FieldValues& shape = r.sent.front();
    for (std::int64_t n = 1; n <= count; ++n) {
      ASSERT_TRUE(tables.go_to(n)) << context;
      std::vector<std::string> f;
      for (const auto& field : shape) f.emplace_back(trim(tables.read_field(after.rt, field.first)));
      const std::string& number = f.back();
      ASSERT_FALSE(number.empty() || number.find_first_not_of("0123456789") != std::string::npos)
          << context << ": record " << n << " is no record written";
      ASSERT_LT(std::stoul(number), r.sent.size()) << context;
      const FieldValues& m = r.sent[std::stoul(number)];
      for (std::size_t i = 0; i < f.size(); ++i)
        ASSERT_EQ(f[i], m[i].second) << context << ": record " << n << " is not whole";
      ASSERT_TRUE(sent.contains(key_of(m)));
      ASSERT_TRUE(seen.insert(key_of(m)).second) << context << ": record " << n << " twice";
    }
    for (const std::string& key : must) ASSERT_TRUE(seen.contains(key)) << context << ": acknowledged " << key << " lost";
    tables.close_all();
    // The table takes appends again, after the records the power loss left.
    const FieldValues probe = r.table == kMessageTable ? message(9, 0) : wide_record(0);
    tables.select_free_area();
    ASSERT_TRUE(tables.open_shared(after.rt, where + "/" + r.table)) << context;
    if (r.table == kMessageTable) {
      tables.close_all();
      ASSERT_TRUE(send(after, probe)) << context;
    } else {
      ASSERT_TRUE(append_wide(after, probe)) << context;
      tables.close_all();
    }
    tables.select_free_area();
    ASSERT_TRUE(tables.open_shared(after.rt, where + "/" + r.table)) << context;
    ASSERT_EQ(tables.record_count(), count + 1) << context;
    ASSERT_TRUE(tables.go_to(count + 1));
    EXPECT_EQ(std::string(trim(tables.read_field(after.rt, probe[key_field(probe)].first))),
              key_of(probe))
        << context;
    tables.close_all();
    EXPECT_TRUE(after.errors.empty()) << context << ": " << after.errors.front();
  }

  // Every state of the run; a sample also goes to python3-dbfread, which must read every record
  // our layer counts (the probe's append has brought the header up to date).
  void check_every_state(const SentRun& r, std::uint64_t seed) {
    const FileJournal& journal = FileJournal::of_this_process();
    int states = 0;
    std::vector<std::pair<std::string, std::size_t>> sample;  // folder, records expected
    for_each_crash_state(journal, seed, kVariants, [&](const CrashState& state) {
      const std::string where = states_dir.file(std::to_string(states));
      check(state, r, where);
      if (states % kPythonSampleEvery == 0) {
        Process counter(where);
        TableLayer& tables = counter.rt.service<TableLayer>();
        tables.select_free_area();
        if (tables.open_shared(counter.rt, where + "/" + r.table)) sample.emplace_back(where + "/" + r.table, tables.record_count());
        tables.close_all();
      } else {
        std::filesystem::remove_all(where);
      }
      ++states;
    });
    EXPECT_GE(states, 1000);
    std::string script =
        "import sys\nfrom dbfread import DBF\nfor d in sys.argv[1:]:\n"
        "    t = DBF(d, load=True, ignore_missing_memofile=True)\n"
        "    print(len(t.records) + len(t.deleted))\n";
    std::string command = kPython + " -c \"" + script + "\"";
    for (const auto& [where, count] : sample) command += " " + where;
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char line[64];
    std::size_t i = 0;
    while (std::fgets(line, sizeof line, pipe) && i < sample.size()) {
      EXPECT_EQ(std::stoul(line), sample[i].second) << sample[i].first;
      ++i;
    }
    EXPECT_EQ(::pclose(pipe), 0);
    EXPECT_EQ(i, sample.size());
  }

  TempDir folder{"/dev/shm"};
  TempDir states_dir{"/dev/shm"};
};

TEST_F(PowerLoss, OneWriterLosesNoAcknowledgedMessage) {
  const SentRun r = send_all(1, 200);
  check_every_state(r, 1);
}

// Records longer than two sectors, which a disk could land without their middle.
TEST_F(PowerLoss, RecordsAcrossManySectorsAreNeverHalfVisible) {
  const SentRun r = append_wide_records(100);
  check_every_state(r, 5);
}

TEST_F(PowerLoss, FourWritersAndMarksLoseNoAcknowledgedMessage) {
  const SentRun r = send_all(4, 200);
  check_every_state(r, 4);
}

}  // namespace
}  // namespace qv::test
