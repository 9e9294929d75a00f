// --help and --version of every program: each answers on standard output with status 0 and
// touches nothing else (no display, no log, no tables).
#include <gtest/gtest.h>

#include "command_run.hpp"
#include "temp_dir.hpp"

namespace qv::test {
namespace {

struct Program {
  std::string name;
  std::string path;
};

std::vector<Program> programs() {
  std::vector<Program> all{{"qvrun", QV_QVRUN}, {"qvtables", QV_QVTABLES}};
#ifdef QV_QVGATEWAY
  all.push_back({"qvgateway", QV_QVGATEWAY});
#endif
#ifdef QV_MOVIE_SAMPLE
  all.push_back({"movie-sample", QV_MOVIE_SAMPLE});
#endif
  return all;
}

TEST(ProgramOptions, VersionIsTheProjectVersion) {
  TempDir scratch;
  for (const Program& p : programs()) {
    SCOPED_TRACE(p.name);
    const Finished r = run_command({p.path, {"--version"}, scratch.path().string(), {}}, scratch);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, p.name + " " + QV_PROJECT_VERSION + "\n");
    EXPECT_EQ(r.err, "");
  }
}

TEST(ProgramOptions, HelpShowsUsageAndTouchesNothing) {
  TempDir scratch;
  TempDir folder;
  for (const Program& p : programs()) {
    for (const char* option : {"--help", "-h"}) {
      SCOPED_TRACE(p.name + " " + option);
      // No display either: help never needs one.
      const Finished r = run_command({p.path, {option}, folder.path().string(), {{"DISPLAY", std::nullopt}}}, scratch);
      EXPECT_EQ(r.status, 0);
      EXPECT_EQ(r.out.rfind("usage: " + p.name + " ", 0), 0u) << r.out;
      EXPECT_NE(r.out.find("Exit status:"), std::string::npos) << r.out;
      EXPECT_EQ(r.err, "");
      EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
    }
  }
}

}  // namespace
}  // namespace qv::test
