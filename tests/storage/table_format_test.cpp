// Table files against the published dBase III layout: bytes written by qvtables and the layer.
#include <ctime>

#include "qv/dbf_format.hpp"
#include "qv/exchange_table_fields.hpp"
#include "table_test_support.hpp"

namespace qv::test {
namespace {

// Checks the bytes of the table files at fixed offsets, so an error shared by the tool and the
// table layer cannot hide. The fixture has the tool create both tables before each test; tests
// then change them through the in-process layer, flush or close, and read the file from disk or
// have the tool list it. Numbers are put together from single bytes, low byte first, and reading
// past the end of a short file throws.
std::uint8_t byte(const std::string& bytes, std::size_t at) { return static_cast<std::uint8_t>(bytes.at(at)); }
std::uint32_t u32(const std::string& bytes, std::size_t at) {
  // The top byte is cast before its shift, since 0x80 << 24 does not fit a signed int. Bytes 02 00
  // 00 00 give 2.
  return byte(bytes, at) | byte(bytes, at + 1) << 8 | byte(bytes, at + 2) << 16 | static_cast<std::uint32_t>(byte(bytes, at + 3)) << 24;
}
std::uint16_t u16(const std::string& bytes, std::size_t at) {
  return static_cast<std::uint16_t>(byte(bytes, at) | byte(bytes, at + 1) << 8);
}

struct Made {
  std::string file;
  std::vector<dbf::FieldSpec> fields;
};

class TableFormat : public ::testing::Test {
 protected:
  void SetUp() override {
    Peer tool(qvtables_command({"create", dir.path().string()}));
    ASSERT_EQ(tool.finish(), 0);
  }
  TableDir dir;
  TableRuntime t;
};

TEST_F(TableFormat, CreatedTablesFollowTheHeaderLayout) {
  const Made made[] = {{"QV1.DBF", exchange_tables::directory_fields()}, {"QV2.DBF", exchange_tables::message_fields()}};
  const std::time_t now = std::time(nullptr);
  std::tm today{};
  localtime_r(&now, &today);
  for (const Made& m : made) {
    SCOPED_TRACE(m.file);
    const std::string b = file_bytes(dir.file(m.file));
    // 32 bytes of table header, 32 for each field and one closing byte: three fields make 32 + 96
    // + 1 = 129.
    const std::size_t header_length = 32 + 32 * m.fields.size() + 1;
    // Starts at 1 for the deletion mark that precedes the fields.
    std::size_t record_length = 1;
    for (const auto& f : m.fields) record_length += f.width;
    // A table without records is its header followed by the end mark.
    ASSERT_EQ(b.size(), header_length + 1);
    EXPECT_EQ(byte(b, 0), 0x03);
    EXPECT_EQ(byte(b, 1), today.tm_year);  // years since 1900
    // tm_mon counts from 0, the header's month from 1.
    EXPECT_EQ(byte(b, 2), today.tm_mon + 1);
    EXPECT_EQ(byte(b, 3), today.tm_mday);
    EXPECT_EQ(u32(b, 4), 0u);
    EXPECT_EQ(u16(b, 8), header_length);
    EXPECT_EQ(u16(b, 10), record_length);
    for (std::size_t i = 0; i < m.fields.size(); ++i) {
      const std::size_t at = 32 + 32 * i;
      std::string name = b.substr(at, 11);
      // The name fills 11 bytes padded with zero bytes, so leftovers behind a short name would
      // fail here.
      EXPECT_EQ(name, m.fields[i].name + std::string(11 - m.fields[i].name.size(), '\0'));
      EXPECT_EQ(b.at(at + 11), 'C');
      EXPECT_EQ(byte(b, at + 16), m.fields[i].width);
    }
    EXPECT_EQ(b.at(header_length - 1), 0x0D);
    EXPECT_EQ(b.at(header_length), 0x1A);
  }
}

TEST_F(TableFormat, WidthsHoldWhatTheRuntimeWrites) {
  namespace et = exchange_tables;
  // These are lower bounds, so a field may be widened without failing here, though the tests below
  // spell out some widths of 64. An empty text from the check means it has no complaint.
  EXPECT_GE(et::kDataWidth, 254u);
  EXPECT_GE(et::kAddressWidth, 10u);
  EXPECT_GE(et::kReplyWidth, 5u);
  EXPECT_GE(et::kOpCodeWidth, 1u);
  EXPECT_EQ(dbf::check_field_specs(et::message_fields()), "");
  EXPECT_EQ(dbf::check_field_specs(et::directory_fields()), "");
}

TEST_F(TableFormat, AppendedRecordBytes) {
  const std::string path = dir.file("QV1.DBF");
  TableLayer& tables = t.tables();
  ASSERT_TRUE(tables.open_shared(t.rt, path));
  ASSERT_TRUE(tables.file_lock());
  for (const char* name : {"SERVER1", "SERVER2"}) {
    ASSERT_TRUE(tables.append_blank(t.rt));
    ASSERT_TRUE(tables.write_field(t.rt, "QV_F1", name));
    // The lower-case name must find the same field as QV_F3. QV_F2 is never written and has to
    // stay blank.
    ASSERT_TRUE(tables.write_field(t.rt, "qv_f3", "000"));
  }
  // The second append left record 2 current, so the mark needs this move to reach record 1.
  ASSERT_TRUE(tables.go_to(1));
  ASSERT_TRUE(tables.mark_deleted());
  // The file is read below by its path, past the layer, so the changes must have reached it first.
  ASSERT_TRUE(tables.flush_all());
  tables.unlock();

  const std::string b = file_bytes(path);
  // Written out instead of taken from the field specs: 32 + 3 * 32 + 1 = 129 and 1 + 3 * 64 = 193.
  // With two records the file has 129 + 386 + 1 = 516 bytes, leaving room for a single end mark.
  const std::size_t header_length = 129;
  const std::size_t record_length = 193;
  ASSERT_EQ(b.size(), header_length + 2 * record_length + 1);
  EXPECT_EQ(u32(b, 4), 2u);
  auto field = [](std::string v, std::size_t w) { return v + std::string(w - v.size(), ' '); };
  const std::string first = "*" + field("SERVER1", 64) + field("", 64) + field("000", 64);
  const std::string second = " " + field("SERVER2", 64) + field("", 64) + field("000", 64);
  EXPECT_EQ(b.substr(header_length, record_length), first);
  EXPECT_EQ(b.substr(header_length + record_length, record_length), second);
  EXPECT_EQ(b.back(), 0x1A);
}

TEST_F(TableFormat, QvtablesRefusesToOverwrite) {
  const std::string before = file_bytes(dir.file("QV2.DBF"));
  Peer again(qvtables_command({"create", dir.path().string()}));
  const std::string said = again.line();
  EXPECT_EQ(again.finish(), 1);
  EXPECT_EQ(said, "<eof>");  // nothing made: the message goes to standard error
  EXPECT_EQ(file_bytes(dir.file("QV2.DBF")), before);
}

TEST_F(TableFormat, QvtablesCreateRefusesWhenOnlyOneTableExists) {
  // With QV2.DBF still there, create must refuse as a whole and not fill in the missing table.
  std::filesystem::remove(dir.file("QV1.DBF"));
  Peer again(qvtables_command({"create", dir.path().string()}));
  EXPECT_EQ(again.finish(), 1);
  EXPECT_FALSE(std::filesystem::exists(dir.file("QV1.DBF")));
}

TEST_F(TableFormat, QvtablesListsRecordsWithNumbersAndMarks) {
  TableLayer& tables = t.tables();
  ASSERT_TRUE(tables.open_shared(t.rt, dir.file("QV2.DBF")));
  const std::vector<std::string> codes = {"1", "3", "4"};
  for (const std::string& c : codes) {
    ASSERT_TRUE(tables.append_blank(t.rt));
    ASSERT_TRUE(tables.write_field(t.rt, "OP_CODE", c));
    ASSERT_TRUE(tables.write_field(t.rt, "QV_R1", "SENDER"));
  }
  ASSERT_TRUE(tables.go_to(2));
  ASSERT_TRUE(tables.mark_deleted());
  tables.close();

  Peer list(qvtables_command({"list", dir.file("QV2.DBF")}));
  // Only the start of the heading is compared; the remaining fields are left open.
  EXPECT_EQ(list.line().rfind("# record mark OP_CODE(C1) QV_R1(C64)", 0), 0u);
  // Each of the six fields opens with a bar and is shown without its padding, so the four
  // unwritten ones are empty. A marked record, as on the next line, stays listed under its number
  // with a star.
  EXPECT_EQ(list.line(), "1   |1 |SENDER | | | |");
  EXPECT_EQ(list.line(), "2 * |3 |SENDER | | | |");
  EXPECT_EQ(list.line(), "3   |4 |SENDER | | | |");
  EXPECT_EQ(list.line(), "<eof>");
  EXPECT_EQ(list.finish(), 0);
}

}  // namespace
}  // namespace qv::test
