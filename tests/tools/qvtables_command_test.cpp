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

// Status when the arguments are well formed but the files or folders they name stand in the way,
// as opposed to a command line that cannot be understood.
constexpr int kFailure = 1;
constexpr int kUsageError = 2;
const std::string kQvtables = QV_QVTABLES;

class QvtablesCommand : public ::testing::Test {
 protected:
  // Each call is a complete run of the program, so state passes between calls only through the
  // files in `dir`. What the run itself needs goes to `scratch`, apart from the tables under test.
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
  // `rfind` from position 0 can match only at the very start, so this is a prefix test; the rest
  // of the heading is left open.
  EXPECT_EQ(listed.out.rfind("# record mark", 0), 0u) << listed.out;
}

TEST_F(QvtablesCommand, CreateInAFolderWithTablesChangesNothing) {
  const std::string folder = dir.file("talk");
  ASSERT_EQ(qvtables({"create", folder}).status, 0);
  const std::string first = folder + "/QV1.DBF";
  // The text is no valid table, and that is enough: `create` goes by the name being taken, and a
  // rewritten file would no longer read "kept".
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
  // Measures both tables from an unlimited `create`, so the limits below follow the real sizes
  // instead of fixed numbers that a change of table layout would upset.
  void SetUp() override {
    const std::string sample = dir.file("sample");
    ASSERT_EQ(qvtables({"create", sample}).status, 0);
    directory_size = std::filesystem::file_size(sample + "/QV1.DBF");
    message_size = std::filesystem::file_size(sample + "/QV2.DBF");
    ASSERT_LT(directory_size, message_size);  // so a limit can let the first through and stop the second
  }
  LimitedRun create_limited(const std::string& folder, std::uintmax_t limit) {
    // RLIMIT_FSIZE bounds each file by itself, not their sum. A limit of exactly `directory_size`
    // therefore lets QV1.DBF be written whole and still cuts off the larger QV2.DBF.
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
    // The parent "full" does not exist yet, so the command has two levels of folders to make, and
    // both must be gone after the failure.
    const std::string folder = dir.file(std::string("full/") + (c.first_fits ? "second" : "first"));
    // One byte less than QV1.DBF needs stops the first table; exactly its size lets it through and
    // stops the second. If the sizes were 200 and 300, the limits would be 199 and 200.
    const LimitedRun r = create_limited(folder, c.first_fits ? directory_size : directory_size - 1);
    EXPECT_EQ(r.status, kFailure) << c.what << ": " << r.err;
    const std::string failed = folder + (c.first_fits ? "/QV2.DBF" : "/QV1.DBF");
    EXPECT_EQ(r.err.rfind("qvtables: cannot make " + failed + ": ", 0), 0u) << c.what << ": " << r.err;
    EXPECT_FALSE(std::filesystem::exists(folder + "/QV1.DBF")) << c.what;
    EXPECT_FALSE(std::filesystem::exists(folder + "/QV2.DBF")) << c.what;
    // The folders the command made go too.
    EXPECT_FALSE(std::filesystem::exists(folder)) << c.what;
    EXPECT_FALSE(std::filesystem::exists(dir.file("full"))) << c.what;

    // The same path without a limit. As `create` refuses a folder that already has a table,
    // success here also shows that the failed run left nothing in the way.
    const Finished retry = qvtables({"create", folder});
    EXPECT_EQ(retry.status, 0) << c.what << ": " << retry.err;
    EXPECT_EQ(std::filesystem::file_size(folder + "/QV1.DBF"), directory_size) << c.what;
    EXPECT_EQ(std::filesystem::file_size(folder + "/QV2.DBF"), message_size) << c.what;
    // Takes the parent away again so that the next case also starts without it; otherwise "full"
    // would count as a folder that was there before and the check for its removal would fail.
    std::filesystem::remove_all(dir.file("full"));
  }
}

TEST_F(QvtablesOnAFullDisk, AFailedCreateKeepsAFolderThatWasThereAndWhatItHolds) {
  const std::string folder = dir.file("kept");
  std::filesystem::create_directory(folder);
  write_file(folder + "/notes.txt", "mine");
  // With this limit QV1.DBF is complete before QV2.DBF fails, so there is a finished table to take
  // back, in a folder the command did not make.
  const LimitedRun r = create_limited(folder, directory_size);
  EXPECT_EQ(r.status, kFailure) << r.err;
  // Searched for anywhere in the error text, since the message about the failed table is printed
  // as well.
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
  // A DBF header keeps its own length in bytes 8 and 9 and the record length in bytes 10 and 11,
  // low byte first: 0x21 0x01 gives 33 + 256 = 289. Without the casts to unsigned char, a byte
  // above 127 could turn negative and spoil the sum.
  const std::size_t header_length = static_cast<unsigned char>(table[8]) | (static_cast<unsigned char>(table[9]) << 8);
  const std::size_t record_length = static_cast<unsigned char>(table[10]) | (static_cast<unsigned char>(table[11]) << 8);
  // All blanks is a valid empty record: the blank in byte 0 means it is not marked deleted.
  std::string record(record_length, ' ');
  const std::string forged = "\x1B[2Jx\n2 * |forged";
  record.replace(2, forged.size(), forged);  // deletion mark, OP_CODE (1), then QV_R1
  // Cuts off whatever follows the header, so the record starts exactly where the header says the
  // data begins; the end-of-file byte is then put back after it.
  table.resize(header_length);
  table += record;
  table += '\x1A';
  // The record count is stored low byte first from byte 4. The new table has no records, so the
  // higher bytes are already zero and setting this one makes the count 1.
  table[4] = 1;
  write_file(folder + "/QV2.DBF", table);
  const Finished r = qvtables({"list", folder + "/QV2.DBF"});
  EXPECT_EQ(r.status, 0) << r.err;
  // The doubled backslashes stand for the escapes as visible text: the listing must show the four
  // characters \x1B, not the byte itself.
  EXPECT_NE(r.out.find("\\x1B[2Jx\\x0A2 * |forged"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find('\x1B'), std::string::npos);
  // A line break let through from the field would make this 3.
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 2);  // the heading and one record
}

// A message table of the folder made by `create`, with records appended as the runtime writes
// them: the deletion mark, then OP_CODE, QV_R1 ... QV_R5 at the widths the header gives.
struct MessageRow {
  // Whether the row carries the deletion mark, which `--pending` leaves out.
  bool marked;
  std::vector<std::string> fields;
};

// Replaces all records of the table with `rows`, keeping its header. Row n becomes record n,
// counted from 1, which is what the expected lists rely on.
void write_messages(const std::string& table_path, const std::vector<MessageRow>& rows) {
  std::string table = read_file(table_path);
  const std::size_t header_length = static_cast<unsigned char>(table[8]) | (static_cast<unsigned char>(table[9]) << 8);
  std::vector<std::size_t> widths;
  // Field descriptors are 32 bytes each, starting at byte 32, with the field's width in byte 16 of
  // each; a 0x0D byte ends them. The first width is thus read from byte 48, the second from byte
  // 80.
  for (std::size_t at = 32; table[at] != '\x0D'; at += 32) widths.push_back(static_cast<unsigned char>(table[at + 16]));
  table.resize(header_length);
  for (const MessageRow& row : rows) {
    table += row.marked ? '*' : ' ';
    for (std::size_t i = 0; i < widths.size(); ++i) {
      std::string value = i < row.fields.size() ? row.fields[i] : "";
      // Pads a short value with blanks and would cut a long one. Each field must fill its width
      // exactly, or all fields and records after it would shift.
      value.resize(widths[i], ' ');
      table += value;
    }
  }
  table += '\x1A';
  // Only the low byte of the count is written, so this holds for fewer than 256 rows.
  table[4] = static_cast<char>(rows.size());
  write_file(table_path, table);
}

TEST_F(QvtablesCommand, ListFiltersPendingAddresseeAndLast) {
  const std::string folder = dir.file("talk");
  ASSERT_EQ(qvtables({"create", folder}).status, 0);
  // Kind 1 rows, the connect requests, name their addressee in QV_R4, the others in QV_R2. Records
  // 1 and 4 are therefore for Echo and Worker, although QV_R2 says Master in both.
  write_messages(folder + "/QV2.DBF", {
                                          {true, {"1", "Client", "Master", "C1", "Echo", "TRUE"}},
                                          {true, {"3", "Client", "Echo", "one", "1"}},
                                          {false, {"3", "Client", "Echo", "two", "1"}},
                                          {false, {"1", "Probe", "Master", "C1", "Worker", "FALSE"}},
                                          {false, {"3", "Echo", "Client", "back", "1"}},
                                          {false, {"2", "Client", "echo2", "Ping", "1"}},
                                      });
  struct Case {
    const char* what;
    std::vector<std::string> options;
    std::vector<int> records;
  };
  // Names match without regard to case and as a beginning, so "echo" also finds record 6, sent to
  // echo2. `--last` counts after the other filters: the last two pending for Echo are 3 and 6,
  // whereas filtering the table's last two records, 5 and 6, would leave only 6.
  const Case cases[] = {
      {"everything", {}, {1, 2, 3, 4, 5, 6}},
      {"pending", {"--pending"}, {3, 4, 5, 6}},
      {"to a name, as a server's name begins", {"--to", "echo"}, {1, 2, 3, 6}},
      {"to a connect request's addressee", {"--to", "Worker"}, {4}},
      {"pending to a name", {"--pending", "--to", "ECHO"}, {3, 6}},
      {"last two", {"--last", "2"}, {5, 6}},
      {"last two pending to a name", {"--to", "Echo", "--last", "2", "--pending"}, {3, 6}},
      {"last more than there are", {"--last", "100", "--to", "Client"}, {5}},
      {"last none", {"--last", "0"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> args{"list"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.push_back(folder + "/QV2.DBF");
    const Finished r = qvtables(args);
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<int> listed;
    std::size_t from = r.out.find('\n') + 1;  // past the heading
    for (std::size_t end = r.out.find('\n', from); end != std::string::npos; end = r.out.find('\n', from)) {
      // `stoi` stops at the first character that is no digit, so the mark and fields after the
      // record number do not matter.
      listed.push_back(std::stoi(r.out.substr(from, end - from)));
      from = end + 1;
    }
    EXPECT_EQ(listed, c.records) << r.out;
  }
  const Finished line = qvtables({"list", "--last", "1", "--to", "echo", folder + "/QV2.DBF"});
  EXPECT_NE(line.out.find("\n6   |2 |Client |echo2 |Ping |1 |\n"), std::string::npos) << line.out;
}

TEST_F(QvtablesCommand, WrongArgumentsAreExplained) {
  write_file(dir.file("plain"), "text");
  ASSERT_EQ(qvtables({"create", dir.file("made")}).status, 0);
  // Opening a FIFO for reading normally waits for a writer, and none ever comes here, so `list`
  // has to refuse it by its type.
  ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
  struct Case {
    const char* what;
    std::vector<std::string> args;
    int status;
    std::string first_line;
  };
  // Bad arguments are reported before any file is touched: "a" does not exist, yet `--last x a`
  // ends with the usage status, not with a failure to open.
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
      {"list with two files", {"list", "a", "b"}, kUsageError, "qvtables: list takes one file"},
      {"list --last without a number", {"list", "--last", "x", "a"}, kUsageError, "qvtables: --last needs a whole number"},
      {"list --to without a name", {"list", "a", "--to"}, kUsageError, "qvtables: --to needs a value"},
      {"list --to of a table without messages", {"list", "--to", "x", dir.file("made/QV1.DBF")}, kFailure,
       "qvtables: " + dir.file("made/QV1.DBF") + " is no message table: --to needs its OP_CODE, QV_R1, QV_R2 and QV_R4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Finished r = qvtables(c.args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out, "");
    // Only the first line is compared, so further help may follow it; with no line break, the
    // whole text is taken.
    EXPECT_EQ(r.err.substr(0, r.err.find('\n')), c.first_line);
  }
}

}  // namespace
}  // namespace qv::test
