// Tables made by qvtables and filled through the layer, read back by an independent reader
// (python3-dbfread).
#include "table_test_support.hpp"

namespace qv::test {
namespace {

// Prints, per table, every record (deleted ones too) as "FILE n deleted field=value|...".
constexpr const char* kReader = R"(
import sys, dbfread
for name in sys.argv[2:]:
    table = dbfread.DBF(sys.argv[1] + '/' + name, load=True, char_decode_errors='strict')
    print(name, 'fields', ','.join('%s:%s%d' % (f.name, f.type, f.length) for f in table.fields))
    rows = [(r, False) for r in table.records] + [(r, True) for r in table.deleted]
    for record, deleted in rows:
        print(name, 'deleted' if deleted else 'live', '|'.join('%s=%s' % kv for kv in record.items()))
)";

// The script goes into a temporary folder of its own, apart from the tables in dir. It gets dir as
// its first argument and the table names after it, and prints the tables in that order.
std::string run_reader(const std::string& dir) {
  TableDir out;
  const std::string script = out.file("reader.py");
  write_bytes(script, kReader);
  Peer reader({QV_SYSTEM_PYTHON, script, dir, "QV1.DBF", "QV2.DBF"});
  std::string all;
  // An empty line does not end the loop, because Peer::line() gives "<eof>" only at the end of the
  // output. It strips LF or CR LF, so the "\n" put back here gives the same text for both.
  for (std::string l = reader.line(); l != "<eof>"; l = reader.line()) all += l + "\n";
  EXPECT_EQ(reader.finish(), 0) << all;
  return all;
}

TEST(TableInterop, AnIndependentReaderReadsWhatTheLayerWrote) {
  TableDir dir;
  // finish() waits for the tool to exit, so both tables are complete before the layer opens them.
  Peer tool(qvtables_command({"create", dir.path().string()}));
  ASSERT_EQ(tool.finish(), 0);
  TableRuntime t;
  TableLayer& tables = t.tables();
  ASSERT_TRUE(tables.open_shared(t.rt, dir.file("QV1.DBF")));
  // A second work area keeps QV1 open while QV2 is opened; select_area() below moves between them
  // by alias.
  tables.select_free_area();
  ASSERT_TRUE(tables.open_shared(t.rt, dir.file("QV2.DBF")));

  tables.select_area(t.rt, "QV1");
  ASSERT_TRUE(tables.file_lock());
  ASSERT_TRUE(tables.append_blank(t.rt));
  ASSERT_TRUE(tables.write_field(t.rt, "QV_F1", "SERVER1"));
  ASSERT_TRUE(tables.write_field(t.rt, "QV_F2", "MOVIE"));
  ASSERT_TRUE(tables.write_field(t.rt, "QV_F3", "000"));

  tables.select_area(t.rt, "QV2");
  // Exactly as long as QV_R3 is wide (C254), so this is the longest value the field can hold.
  const std::string data(254, 'd');
  // The second message sets no QV_R5, which must read back empty from the blank record. The nine
  // leading blanks of its QV_R4 must survive, while the reader drops the padding at the end of a
  // value.
  const std::vector<std::vector<std::pair<std::string, std::string>>> messages = {
      {{"OP_CODE", "1"}, {"QV_R1", "SERVER1"}, {"QV_R2", "MOVIE"}, {"QV_R3", "000"}, {"QV_R4", "SERVER2"},
       {"QV_R5", "FALSE"}},
      {{"OP_CODE", "3"}, {"QV_R1", "SERVER1"}, {"QV_R2", "SERVER2"}, {"QV_R3", data}, {"QV_R4", "         1"}},
  };
  ASSERT_TRUE(tables.file_lock());
  for (const auto& m : messages) {
    ASSERT_TRUE(tables.append_blank(t.rt));
    for (const auto& [field, value] : m) ASSERT_TRUE(tables.write_field(t.rt, field, value)) << field;
  }
  // Marks the current record, which is the last one appended, so only the message with OP_CODE 3
  // is expected among the deleted ones.
  ASSERT_TRUE(tables.mark_deleted());
  // The reader is another process and sees only what is in the files, so flush and close come
  // before it starts.
  ASSERT_TRUE(tables.flush_all());
  tables.close_all();

  const std::string expected =
      "QV1.DBF fields QV_F1:C64,QV_F2:C64,QV_F3:C64\n"
      "QV1.DBF live QV_F1=SERVER1|QV_F2=MOVIE|QV_F3=000\n"
      "QV2.DBF fields OP_CODE:C1,QV_R1:C64,QV_R2:C64,QV_R3:C254,QV_R4:C64,QV_R5:C5\n"
      "QV2.DBF live OP_CODE=1|QV_R1=SERVER1|QV_R2=MOVIE|QV_R3=000|QV_R4=SERVER2|QV_R5=FALSE\n"
      "QV2.DBF deleted OP_CODE=3|QV_R1=SERVER1|QV_R2=SERVER2|QV_R3=" + data + "|QV_R4=         1|QV_R5=\n";
  EXPECT_EQ(run_reader(dir.path().string()), expected);
}

}  // namespace
}  // namespace qv::test
