// qvtables watch on a pseudo-terminal, as an operator runs it, against a folder with live traffic:
// once the traffic is over, the figures on the screen are those of the tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "command_run.hpp"
#include "pseudo_terminal.hpp"
#include "temp_dir.hpp"

namespace qv::test {
namespace {

const std::string kScripts = std::string(QV_SOURCE_DIR) + "/tests/exchange/scripts";
constexpr auto kPatience = std::chrono::seconds(60);

std::size_t lines_in(const std::string& text) { return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')); }

TEST(QvtablesWatch, ShowsTheFiguresOfAFolderWithLiveTraffic) {
  constexpr int kSends = 40;
  TempDir dir;
  TempDir scratch;
  const std::string folder = dir.file("talk");
  ASSERT_EQ(run_command({QV_QVTABLES, {"create", folder}, "", {}}, scratch).status, 0);

  PseudoTerminal watch(QV_QVTABLES, {"watch", folder}, dir.path().string(),
                       {{"TERM", "xterm"}, {"LINES", "40"}, {"COLUMNS", "150"}});
  ASSERT_TRUE(watch.started());
  ASSERT_TRUE(watch.shows("records=0", 0, kPatience)) << watch.shown();
  Started reader({QV_QVRUN, {kScripts + "/arrivals.prg", folder, "Reader", std::to_string(kSends), "ends"}, "", {}},
                 dir.file("reader.out"), dir.file("reader.err"));
  ASSERT_TRUE(reader.shows("ready\n", kPatience)) << reader.errors();
  Started writer({QV_QVRUN, {kScripts + "/acked_writer.prg", folder, "Reader", std::to_string(kSends), "W", "1"}, "", {}},
                 dir.file("writer.out"), dir.file("writer.err"));
  const Finished wrote = writer.finish(kPatience);
  ASSERT_EQ(wrote.status, 0) << wrote.err;
  const Finished read = reader.finish(kPatience);
  ASSERT_EQ(read.status, 0) << read.err;

  // The tables as qvtables list reads them: every record, and the unmarked ones.
  const Finished all = run_command({QV_QVTABLES, {"list", folder + "/QV2.DBF"}, "", {}}, scratch);
  const Finished pending = run_command({QV_QVTABLES, {"list", "--pending", folder + "/QV2.DBF"}, "", {}}, scratch);
  const std::size_t records = lines_in(all.out) - 1, unmarked = lines_in(pending.out) - 1;
  ASSERT_EQ(records, static_cast<std::size_t>(kSends + 1));  // the connect request and the blocks
  const std::size_t from = watch.shown().size();
  EXPECT_TRUE(watch.shows("records=" + std::to_string(records), from, kPatience)) << watch.shown().substr(from);
  EXPECT_TRUE(watch.shows("unmarked=" + std::to_string(unmarked), from, kPatience)) << watch.shown().substr(from);
  EXPECT_TRUE(watch.shows("Reader", from, kPatience));
  // The last message, with its record number and data, scrolled in.
  EXPECT_TRUE(watch.shows("W-" + std::to_string(kSends) + ":", from, kPatience)) << watch.shown().substr(from);
  EXPECT_TRUE(watch.shows("W=", from, kPatience)) << watch.shown().substr(from);  // the sender's rate
  watch.type("q");
  EXPECT_EQ(watch.finish(kPatience), 0);
}

}  // namespace
}  // namespace qv::test
