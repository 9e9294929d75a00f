// qvtables as a command-line tool: "create" makes a missing folder and never overwrites a table;
// wrong arguments get a message and status 2.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "command_run.hpp"
#include "limited_process.hpp"
#include "temp_dir.hpp"

namespace qv::test {
namespace {

constexpr int kFailure = 1;
constexpr int kUsageError = 2;
const std::string kQvtables = QV_QVTABLES;

class QvtablesCommand : public ::testing::Test {
 protected:
  Finished qvtables(std::vector<std::string> args) {
    return run_command({kQvtables, std::move(args), dir.path().string(), {}}, scratch);
  }
  TempDir dir;
  TempDir scratch;
};

TEST_F(QvtablesCommand, CreateMakesAMissingFolderWithItsParents) {
  const std::string folder = dir.file("deep/er/talk");
  const Finished r = qvtables({"create", folder});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "made " + folder + "/QV1.DBF\nmade " + folder + "/QV2.DBF\n");
  const Finished listed = qvtables({"list", folder + "/QV2.DBF"});
  EXPECT_EQ(listed.status, 0) << listed.err;
  EXPECT_EQ(listed.out.rfind("# record mark", 0), 0u) << listed.out;
}

TEST_F(QvtablesCommand, CreateInAFolderWithTablesChangesNothing) {
  const std::string folder = dir.file("talk");
  ASSERT_EQ(qvtables({"create", folder}).status, 0);
  const std::string first = folder + "/QV1.DBF";
  write_file(first, "kept");
  const Finished again = qvtables({"create", folder});
  EXPECT_EQ(again.status, kFailure);
  EXPECT_EQ(again.err, "qvtables: " + first + " already exists; it is left as it is and nothing is made\n");
  EXPECT_EQ(read_file(first), "kept");
}

// A disk that fills up part way: the file-size limit lets tables up to `limit` bytes be written
// and makes every longer write fail, as a full disk would.
class QvtablesOnAFullDisk : public QvtablesCommand {
 protected:
  void SetUp() override {
    const std::string sample = dir.file("sample");
    ASSERT_EQ(qvtables({"create", sample}).status, 0);
    directory_size = std::filesystem::file_size(sample + "/QV1.DBF");
    message_size = std::filesystem::file_size(sample + "/QV2.DBF");
    ASSERT_LT(directory_size, message_size);  // so a limit can let the first through and stop the second
  }
  LimitedRun create_limited(const std::string& folder, std::uintmax_t limit) {
    return run_limited(kQvtables, {"create", folder}, {{RLIMIT_FSIZE, static_cast<rlim_t>(limit)}});
  }
  std::uintmax_t directory_size = 0;
  std::uintmax_t message_size = 0;
};

TEST_F(QvtablesOnAFullDisk, AFailedCreateLeavesNothingAndARetrySucceeds) {
  struct Case {
    const char* what;
    bool first_fits;  // QV1.DBF fits under the limit, QV2.DBF does not
  };
  for (const Case& c : {Case{"the directory table fails", false}, Case{"the message table fails", true}}) {
    const std::string folder = dir.file(std::string("full/") + (c.first_fits ? "second" : "first"));
    const LimitedRun r = create_limited(folder, c.first_fits ? directory_size : directory_size - 1);
    EXPECT_EQ(r.status, kFailure) << c.what << ": " << r.err;
    const std::string failed = folder + (c.first_fits ? "/QV2.DBF" : "/QV1.DBF");
    EXPECT_EQ(r.err.rfind("qvtables: cannot make " + failed + ": ", 0), 0u) << c.what << ": " << r.err;
    EXPECT_FALSE(std::filesystem::exists(folder + "/QV1.DBF")) << c.what;
    EXPECT_FALSE(std::filesystem::exists(folder + "/QV2.DBF")) << c.what;
    // The folders the command made go too.
    EXPECT_FALSE(std::filesystem::exists(folder)) << c.what;
    EXPECT_FALSE(std::filesystem::exists(dir.file("full"))) << c.what;

    const Finished retry = qvtables({"create", folder});
    EXPECT_EQ(retry.status, 0) << c.what << ": " << retry.err;
    EXPECT_EQ(std::filesystem::file_size(folder + "/QV1.DBF"), directory_size) << c.what;
    EXPECT_EQ(std::filesystem::file_size(folder + "/QV2.DBF"), message_size) << c.what;
    std::filesystem::remove_all(dir.file("full"));
  }
}

TEST_F(QvtablesOnAFullDisk, AFailedCreateKeepsAFolderThatWasThereAndWhatItHolds) {
  const std::string folder = dir.file("kept");
  std::filesystem::create_directory(folder);
  write_file(folder + "/notes.txt", "mine");
  const LimitedRun r = create_limited(folder, directory_size);
  EXPECT_EQ(r.status, kFailure) << r.err;
  EXPECT_NE(r.err.find("qvtables: removed " + folder + "/QV1.DBF\n"), std::string::npos) << r.err;
  EXPECT_FALSE(std::filesystem::exists(folder + "/QV1.DBF"));
  EXPECT_FALSE(std::filesystem::exists(folder + "/QV2.DBF"));
  EXPECT_EQ(read_file(folder + "/notes.txt"), "mine");
}

TEST_F(QvtablesCommand, ListEscapesControlBytesInFields) {
  const std::string folder = dir.file("talk");
  ASSERT_EQ(qvtables({"create", folder}).status, 0);
  // A record whose QV_R1 holds an escape sequence and a line break that would forge a line.
  std::string table = read_file(folder + "/QV2.DBF");
  const std::size_t header_length = static_cast<unsigned char>(table[8]) | (static_cast<unsigned char>(table[9]) << 8);
  const std::size_t record_length = static_cast<unsigned char>(table[10]) | (static_cast<unsigned char>(table[11]) << 8);
  std::string record(record_length, ' ');
  const std::string forged = "\x1B[2Jx\n2 * |forged";
  record.replace(2, forged.size(), forged);  // deletion mark, OP_CODE (1), then QV_R1
  table.resize(header_length);
  table += record;
  table += '\x1A';
  table[4] = 1;
  write_file(folder + "/QV2.DBF", table);
  const Finished r = qvtables({"list", folder + "/QV2.DBF"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("\\x1B[2Jx\\x0A2 * |forged"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find('\x1B'), std::string::npos);
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 2);  // the heading and one record
}

TEST_F(QvtablesCommand, WrongArgumentsAreExplained) {
  write_file(dir.file("plain"), "text");
  ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
  struct Case {
    const char* what;
    std::vector<std::string> args;
    int status;
    std::string first_line;
  };
  const Case cases[] = {
      {"no command", {}, kUsageError, "qvtables: no command given"},
      {"unknown command", {"drop", "x"}, kUsageError, "qvtables: unknown command drop"},
      {"create without a folder", {"create"}, kUsageError, "qvtables: create takes one folder"},
      {"create on a file", {"create", dir.file("plain")}, kFailure, "qvtables: " + dir.file("plain") + " is not a folder"},
      {"create below a file", {"create", dir.file("plain/sub")}, kFailure,
       "qvtables: cannot make the folder " + dir.file("plain/sub") + ": Not a directory"},
      {"list of a folder", {"list", dir.path().string()}, kFailure,
       "qvtables: " + dir.path().string() + " is a folder, not a table"},
      {"list of a FIFO", {"list", dir.file("fifo")}, kFailure, "qvtables: " + dir.file("fifo") + " is not a regular file"},
      {"list of a device", {"list", "/dev/zero"}, kFailure, "qvtables: /dev/zero is not a regular file"},
      {"list of a missing file", {"list", dir.file("QV2.DBF")}, kFailure,
       "qvtables: cannot open " + dir.file("QV2.DBF") + ": No such file or directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Finished r = qvtables(c.args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.substr(0, r.err.find('\n')), c.first_line);
  }
}

}  // namespace
}  // namespace qv::test
