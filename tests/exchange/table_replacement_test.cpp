// A message table replaced under a running pair (another file at its path): the reader says so
// and reads the new table from its start, so every message the writer saw acknowledged is
// handled; a moment with no table fails the sends made in it and kills nobody.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <thread>

#include "exchange_pair.hpp"
#include "process.hpp"
#include "temp_dir.hpp"

namespace qv {
namespace {

using exchange_pair::acknowledged;
using exchange_pair::block;
using exchange_pair::kReader;
using exchange_pair::lines_of;
using exchange_pair::Process;
using exchange_pair::received;
using test::read_file;
using test::TempDir;

const std::string kScripts = EXCHANGE_SCRIPTS;
constexpr int kSends = 60;
constexpr const char* kPaceHundredths = "2";  // a send every 20 ms: the pair runs about a second
constexpr int kReplaceAfterAck = 20;

void make_tables(const std::filesystem::path& dir) {
  const test::Spawned made =
      test::spawn_captured(QVTABLES, {"create", dir.string()}, dir.string() + ".out", dir.string() + ".err");
  ASSERT_EQ(test::wait_status(made.pid), 0) << read_file(made.err_path);
}

struct Replacement {
  const char* name;
  std::chrono::milliseconds gap;  // zero: renamed over at once; else removed, then a new one after the gap
};

class TableReplacement : public ::testing::TestWithParam<Replacement> {};

TEST_P(TableReplacement, EveryAcknowledgedMessageIsHandled) {
  const Replacement how = GetParam();
  TempDir folder;
  const std::filesystem::path fresh = folder.path() / "fresh";
  make_tables(folder.path());
  make_tables(fresh);
  const std::string table = folder.file("QV2.DBF");

  Process reader(QVRUN, folder, "reader", {kScripts + "/arrivals.prg", folder.path().string(), kReader, "0", "every"});
  ASSERT_TRUE(reader.shows("ready\n")) << reader.errors();
  Process writer(QVRUN, folder, "writer",
                 {kScripts + "/acked_writer.prg", folder.path().string(), kReader, std::to_string(kSends), "W",
                  kPaceHundredths});
  ASSERT_TRUE(writer.shows("ack " + std::to_string(kReplaceAfterAck) + "\n")) << writer.errors();
  if (how.gap.count() == 0) {
    std::filesystem::rename(fresh / "QV2.DBF", table);
  } else {
    std::filesystem::rename(table, folder.file("QV2-old.DBF"));
    std::this_thread::sleep_for(how.gap);
    std::filesystem::rename(fresh / "QV2.DBF", table);
  }
  ASSERT_EQ(writer.status(), 0) << writer.errors();
  const std::vector<int> acks = acknowledged(writer);
  ASSERT_FALSE(acks.empty());
  ASSERT_TRUE(reader.shows("got " + block("W", acks.back()) + "\n")) << reader.output() << reader.errors();
  reader.kill();

  const std::vector<std::string> got = received(reader);
  const std::set<std::string> handled(got.begin(), got.end());
  EXPECT_EQ(handled.size(), got.size()) << "a block handled twice";
  for (const int n : acks) EXPECT_TRUE(handled.contains(block("W", n))) << "acknowledged block " << n << " lost";
  EXPECT_NE(reader.output().find("was replaced"), std::string::npos) << reader.output();
  // Sends in the gap failed, each said so, and none was acknowledged.
  int failed = 0;
  for (const std::string& line : lines_of(writer.output())) failed += line.rfind("failed ", 0) == 0;
  EXPECT_EQ(static_cast<int>(acks.size()) + failed, kSends);
  if (how.gap.count() == 0) {
    EXPECT_EQ(failed, 0) << writer.output();
  }
  if (failed > 0) {
    EXPECT_NE(writer.output().find("Append to QV2 failed: the table is missing"), std::string::npos);
  }
}

INSTANTIATE_TEST_SUITE_P(Pair, TableReplacement,
                         ::testing::Values(Replacement{"RenamedOver", std::chrono::milliseconds(0)},
                                           Replacement{"RemovedThenMade", std::chrono::milliseconds(150)}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// `qvtables rotate` between two sessions of a writer while the reader runs on: the reader gets
// every block of both sessions once.
TEST(TableRotation, AReaderRunningThroughARotationGetsEveryBlockOnce) {
  constexpr int kSessionSends = 30;
  constexpr auto kRetry = std::chrono::milliseconds(20);
  constexpr int kMostTries = 250;  // five seconds for the reader to take the disconnect
  TempDir folder;
  make_tables(folder.path());
  Process reader(QVRUN, folder, "reader", {kScripts + "/arrivals.prg", folder.path().string(), kReader, "0", "every"});
  ASSERT_TRUE(reader.shows("ready\n")) << reader.errors();
  const auto session = [&](const std::string& name) {
    Process writer(QVRUN, folder, name,
                   {kScripts + "/acked_writer.prg", folder.path().string(), kReader, std::to_string(kSessionSends), name, "0",
                    "disconnect"});
    EXPECT_EQ(writer.status(), 0) << writer.errors();
    EXPECT_EQ(acknowledged(writer).size(), static_cast<std::size_t>(kSessionSends));
  };
  session("A");
  // Refused while the reader has not yet taken the disconnect (the request is then unmarked).
  int tries = 0;
  test::Spawned rotated;
  for (; tries < kMostTries; ++tries) {
    rotated = test::spawn_captured(QVTABLES, {"rotate", folder.path().string()}, folder.file("rotate.out"),
                                   folder.file("rotate.err"));
    if (test::wait_status(rotated.pid) == 0) break;
    EXPECT_NE(read_file(rotated.err_path).find("refused: a connection is live"), std::string::npos) << read_file(rotated.err_path);
    std::this_thread::sleep_for(kRetry);
  }
  ASSERT_LT(tries, kMostTries) << read_file(rotated.err_path);
  session("B");
  ASSERT_TRUE(reader.shows("got " + block("B", kSessionSends) + "\n")) << reader.output() << reader.errors();
  reader.kill();

  std::vector<std::string> want;
  for (const char* name : {"A", "B"})
    for (int n = 1; n <= kSessionSends; ++n) want.push_back(block(name, n));
  EXPECT_EQ(received(reader), want);
  EXPECT_NE(reader.output().find("was replaced"), std::string::npos);
  // The old table under its dated name, the new one with the second session only.
  const std::string out = read_file(rotated.out_path);
  const std::size_t to = out.find(" to ");
  ASSERT_NE(to, std::string::npos) << out;
  const std::string aside = out.substr(to + 4, out.find(';') - to - 4);
  EXPECT_TRUE(std::filesystem::exists(aside)) << out;
  const auto records = [&](const std::string& path) {
    const test::Spawned listed = test::spawn_captured(QVTABLES, {"list", path}, folder.file("list.out"), folder.file("list.err"));
    EXPECT_EQ(test::wait_status(listed.pid), 0);
    return lines_of(read_file(listed.out_path)).size() - 1;
  };
  EXPECT_EQ(records(aside), static_cast<std::size_t>(kSessionSends + 2));  // connect, blocks, disconnect
  EXPECT_EQ(records(folder.file("QV2.DBF")), static_cast<std::size_t>(kSessionSends + 2));
}

}  // namespace
}  // namespace qv
