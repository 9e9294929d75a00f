// The README's demo of two programs talking through a folder, run exactly as the README writes
// it: the commands are read from the README itself, with only the folder made fresh for the test
// and build/bin/ standing for this build's programs.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "command_run.hpp"
#include "temp_dir.hpp"

namespace qv::test {
namespace {

const std::string kSourceDir = QV_SOURCE_DIR;
const std::string kBinaryDir = QV_BINARY_DIR;
constexpr std::string_view kSection = "## Two programs talking through a folder";
constexpr std::string_view kBlockStart = "```sh";
constexpr std::string_view kBlockEnd = "```";
constexpr std::string_view kDemoFolder = "/tmp/talk";
constexpr std::string_view kProgramsFolder = "build/bin/";
constexpr std::string_view kTerminalMark = "# terminal";

struct DemoLine {
  std::vector<std::string> words;
  bool own_terminal = false;  // runs alongside the others, as in a terminal of its own
};

std::string replaced(std::string word, std::string_view from, const std::string& to) {
  for (std::size_t at = word.find(from); at != std::string::npos; at = word.find(from, at + to.size()))
    word.replace(at, from.size(), to);
  return word;
}

// The demo's commands; the build line is left out (this build is already made).
std::vector<DemoLine> demo_lines(const std::string& folder) {
  std::ifstream readme(kSourceDir + "/README.md");
  std::string line;
  while (std::getline(readme, line) && line != kSection) {
  }
  while (std::getline(readme, line) && line != kBlockStart) {
  }
  std::vector<DemoLine> demo;
  while (std::getline(readme, line) && line != kBlockEnd) {
    DemoLine d;
    d.own_terminal = line.find(kTerminalMark) != std::string::npos;
    std::istringstream words(line.substr(0, line.find('#')));
    for (std::string w; words >> w;) {
      if (w.starts_with(kProgramsFolder)) w = kBinaryDir + "/" + w.substr(kProgramsFolder.size());
      d.words.push_back(replaced(w, kDemoFolder, folder));
    }
    if (!d.words.empty() && d.words.front() != "cmake") demo.push_back(d);
  }
  return demo;
}

TEST(ReadmeDemo, TwoProgramsTalkThroughAFolderAsWritten) {
  TempDir scratch;
  // Not made beforehand: the demo's first command makes it.
  const std::string folder = scratch.file("talk");
  const std::vector<DemoLine> demo = demo_lines(folder);
  ASSERT_EQ(demo.size(), 4u) << "create, partner, client, list";

  std::vector<std::unique_ptr<Started>> terminals;
  std::vector<Finished> finished;
  for (std::size_t i = 0; i < demo.size(); ++i) {
    const DemoLine& d = demo[i];
    const Command c{d.words.front(), {d.words.begin() + 1, d.words.end()}, kSourceDir, {}};
    const std::string tag = "line" + std::to_string(i);
    if (d.own_terminal) {
      terminals.push_back(std::make_unique<Started>(c, scratch.file(tag + ".out"), scratch.file(tag + ".err")));
      ASSERT_TRUE(terminals.back()->running());
      // As a person would: the next terminal's command once this one has said it is up.
      ASSERT_TRUE(terminals.back()->shows("\n", kProcessPatience)) << terminals.back()->errors();
      continue;
    }
    for (auto& t : terminals) finished.push_back(t->finish(kProcessPatience));
    terminals.clear();
    finished.push_back(run_command(c, scratch, tag));
  }
  ASSERT_EQ(finished.size(), 4u);
  for (const Finished& f : finished) EXPECT_EQ(f.status, 0) << f.err;
  EXPECT_EQ(finished[0].out, "made " + folder + "/QV1.DBF\nmade " + folder + "/QV2.DBF\n");
  EXPECT_EQ(finished[1].out, "ready\nconnect from Client Master C1\ndata hello\nveto Ping\nveto Quit\nstopped 1\n");
  EXPECT_EQ(finished[2].out, "connection 1 {1}\ndata echo:hello\nveto Pong\nstopped\n");
  // Every message was handled, so each one carries the deletion mark.
  std::istringstream listed(finished[3].out);
  std::string header;
  std::getline(listed, header);
  EXPECT_EQ(header.rfind("# record mark", 0), 0u) << finished[3].out;
  int records = 0;
  for (std::string row; std::getline(listed, row); ++records) EXPECT_EQ(row.substr(0, row.find(' ') + 2), std::to_string(records + 1) + " *") << row;
  EXPECT_GT(records, 0);
}

}  // namespace
}  // namespace qv::test
