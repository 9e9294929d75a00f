// The table layer in one process: records, fields, work areas and aliases, bad tables, the seams.
#include <algorithm>
#include <filesystem>
#include <functional>

#include "qv/dbf_format.hpp"
#include "table_test_support.hpp"

namespace qv::test {
namespace {

// A record takes 16 bytes: the deletion mark, then 10 and 5 for the fields. The bad-table cases
// below rely on this layout.
const std::vector<dbf::FieldSpec> kFields = {{"NAME", 10}, {"NOTE", 5}};

class TableLayerTest : public ::testing::Test {
 protected:
  std::string make(const std::string& name, const std::vector<dbf::FieldSpec>& fields = kFields) {
    const std::string path = dir.file(name);
    write_bytes(path, dbf::empty_table(fields, 2024, 5, 17));
    return path;
  }
  TableLayer& tables() { return t.tables(); }
  // Returns the record of an error that the runtime's hook throws, which it does only for errors
  // without a default. A recoverable refusal makes open_shared() return false instead, and so ends
  // in the failure below, as does a successful open.
  ErrorRecord open_error(const std::string& path) {
    try {
      tables().open_shared(t.rt, path);
    } catch (const RaisedError& e) {
      return e.record;
    }
    ADD_FAILURE() << "no error opening " << path;
    return {};
  }
  // Declared before the runtime, so it is destroyed after it: the folder goes only once the
  // runtime is gone.
  TableDir dir;
  TableRuntime t;
};

TEST_F(TableLayerTest, AppendGoToReadAndDeletedRecordsCount) {
  ASSERT_TRUE(tables().open_shared(t.rt, make("people.dbf")));
  EXPECT_EQ(tables().record_count(), 0);
  // Record numbers start at 1; 0 means that no record is current, as in an empty table.
  EXPECT_EQ(tables().record_number(), 0);
  for (const char* name : {"ANN", "BOB", "CAY"}) {
    ASSERT_TRUE(tables().append_blank(t.rt));
    ASSERT_TRUE(tables().write_field(t.rt, "NAME", name));
  }
  EXPECT_EQ(tables().record_count(), 3);
  EXPECT_EQ(tables().record_number(), 3);
  ASSERT_TRUE(tables().go_to(2));
  EXPECT_FALSE(tables().is_deleted());
  ASSERT_TRUE(tables().mark_deleted());
  EXPECT_TRUE(tables().is_deleted());
  EXPECT_EQ(tables().record_count(), 3);
  // Leaves record 2 and comes back, so the name and the mark must belong to that record and not
  // merely to the last state in memory.
  ASSERT_TRUE(tables().go_to(3));
  ASSERT_TRUE(tables().go_to(2));
  // Field names match in any case, and a value comes back padded to the field's full width.
  EXPECT_EQ(tables().read_field(t.rt, "name"), "BOB       ");
  EXPECT_TRUE(tables().is_deleted());
  // A failed move does not stay on the old record: with three records, going to 4 leaves none
  // current.
  EXPECT_FALSE(tables().go_to(4));
  EXPECT_EQ(tables().record_number(), 0);
  EXPECT_FALSE(tables().go_to(0));
  tables().close();

  // Reopened: the first record is current, the deleted one still counted and readable.
  ASSERT_TRUE(tables().open_shared(t.rt, dir.file("people.dbf")));
  EXPECT_EQ(tables().record_number(), 1);
  EXPECT_EQ(tables().record_count(), 3);
  EXPECT_EQ(tables().read_field(t.rt, "NAME"), "ANN       ");
  ASSERT_TRUE(tables().go_to(2));
  EXPECT_TRUE(tables().is_deleted());
}

TEST_F(TableLayerTest, ReopeningSeesTheFileNowAtThePath) {
  const std::string path = make("people.dbf");
  ASSERT_TRUE(tables().open_shared(t.rt, path));
  ASSERT_TRUE(tables().append_blank(t.rt));
  ASSERT_TRUE(tables().write_field(t.rt, "NAME", "ANN"));
  tables().close();

  // Another program appends meanwhile: counted at the next open.
  {
    // A second runtime with a table layer of its own stands in for the other program. It neither
    // flushes nor closes explicitly, so BOB must be in the file once it is destroyed at the end of
    // the block.
    TableRuntime other;
    ASSERT_TRUE(other.tables().open_shared(other.rt, path));
    ASSERT_TRUE(other.tables().append_blank(other.rt));
    ASSERT_TRUE(other.tables().write_field(other.rt, "NAME", "BOB"));
  }
  ASSERT_TRUE(tables().open_shared(t.rt, path));
  EXPECT_EQ(tables().record_count(), 2);
  EXPECT_EQ(tables().record_number(), 1);
  tables().close();

  // A table made anew under the same name, with another layout, is the one read.
  std::filesystem::remove(path);
  write_bytes(path, dbf::empty_table({{"CITY", 4}}, 2024, 5, 17));
  ASSERT_TRUE(tables().open_shared(t.rt, path));
  EXPECT_EQ(tables().record_count(), 0);
  ASSERT_TRUE(tables().append_blank(t.rt));
  EXPECT_TRUE(tables().write_field(t.rt, "CITY", "ROME"));
  // Width 0 means there is no such field, so nothing of the old layout is left.
  EXPECT_EQ(tables().field_width("NAME"), 0u);
}

struct WriteCase {
  const char* text;
  bool stored;
  const char* reads_back;  // NAME is 10 wide and held "OLD" before
};

TEST_F(TableLayerTest, WrittenValuesArePaddedNeverCut) {
  const WriteCase cases[] = {
      {"ABC", true, "ABC       "},        {"", true, "          "},
      {"ABCDEFGHIJ", true, "ABCDEFGHIJ"}, {"ABCDEFGHIJK", false, "OLD       "},
      {"  X", true, "  X       "},
  };
  ASSERT_TRUE(tables().open_shared(t.rt, make("pad.dbf")));
  ASSERT_TRUE(tables().append_blank(t.rt));
  ASSERT_TRUE(tables().flush_all());
  for (const WriteCase& c : cases) {
    SCOPED_TRACE(c.text);
    // Restores a known value before each case, so a refused write shows as "OLD" still in place.
    // The 11 characters of "ABCDEFGHIJK" do not fit in 10: the write answers false, raises no
    // error and stores no part of the text.
    ASSERT_TRUE(tables().write_field(t.rt, "NAME", "OLD"));
    EXPECT_EQ(tables().write_field(t.rt, "NAME", c.text), c.stored);
    EXPECT_EQ(tables().read_field(t.rt, "NAME"), c.reads_back);
    // The neighbouring field must stay blank, whatever is written or padded in NAME.
    EXPECT_EQ(tables().read_field(t.rt, "NOTE"), "     ");
  }
  EXPECT_EQ(tables().field_width("NAME"), 10u);
  EXPECT_EQ(tables().field_width("NONE"), 0u);
}

TEST_F(TableLayerTest, UnknownFieldIsARunTimeError) {
  ASSERT_TRUE(tables().open_shared(t.rt, make("f.dbf")));
  ASSERT_TRUE(tables().append_blank(t.rt));
  // An unknown field has no default answer, so the hook throws, unlike a value that is too long,
  // which only answers false.
  EXPECT_THROW(tables().read_field(t.rt, "MISSING"), RaisedError);
  EXPECT_THROW(tables().write_field(t.rt, "MISSING", "x"), RaisedError);
}

TEST_F(TableLayerTest, WorkAreasAndAliases) {
  const std::string qv1 = make("qv1.dbf");
  const std::string qv2 = make("Qv2.Dbf");
  // Areas are numbered from 1, and an area without a table has an empty alias.
  EXPECT_EQ(tables().current_area(), 1u);
  EXPECT_EQ(tables().current_alias(), "");
  ASSERT_TRUE(tables().open_shared(t.rt, qv1));
  tables().select_free_area();
  EXPECT_EQ(tables().current_area(), 2u);
  // Backslashes are folder separators too.
  std::string backslashed = qv2;
  std::replace(backslashed.begin(), backslashed.end(), '/', '\\');
  ASSERT_TRUE(tables().open_shared(t.rt, backslashed));
  // The alias is the file name without folder and extension, in capitals: "Qv2.Dbf" becomes "QV2".
  EXPECT_EQ(tables().current_alias(), "QV2");
  tables().select_area(t.rt, "qv1");
  EXPECT_EQ(tables().current_area(), 1u);
  EXPECT_EQ(tables().current_alias(), "QV1");
  tables().close();
  // Closing QV1 freed area 1, so that area is chosen again rather than a third one.
  tables().select_free_area();
  EXPECT_EQ(tables().current_area(), 1u);
  // Blanks around an alias and its case do not matter.
  tables().select_area(t.rt, " QV2 ");
  EXPECT_EQ(tables().current_area(), 2u);

  try {
    // The alias went away with its table, and the error names it in the operation field.
    tables().select_area(t.rt, "QV1");
    ADD_FAILURE() << "selecting a closed alias raised nothing";
  } catch (const RaisedError& e) {
    EXPECT_EQ(e.record.gen_code, table_error::kNoAlias);
    EXPECT_EQ(e.record.operation, "QV1");
  }
  tables().close_all();
  EXPECT_EQ(tables().current_alias(), "");
  EXPECT_EQ(tables().record_count(), 0);
}

TEST_F(TableLayerTest, SavedWorkPositionThroughTheSeams) {
  install_table_layer(t.rt);
  StorageHooks& seams = t.rt.seams().storage;
  ASSERT_TRUE(seams.current_work_position && seams.restore_work_position);
  // Without an open table the position is an empty alias and record 0.
  EXPECT_EQ(seams.current_work_position(t.rt), (WorkPosition{"", 0}));

  ASSERT_TRUE(tables().open_shared(t.rt, make("qv2.dbf")));
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(tables().append_blank(t.rt));
  ASSERT_TRUE(tables().go_to(2));
  const auto saved = seams.current_work_position(t.rt);
  EXPECT_EQ(saved, (WorkPosition{"QV2", 2}));

  // Opening QV1 in another area moves the current position away, so the restore has to select the
  // area of QV2 again as well as its record.
  tables().select_free_area();
  ASSERT_TRUE(tables().open_shared(t.rt, make("qv1.dbf")));
  seams.restore_work_position(t.rt, saved);
  EXPECT_EQ(tables().current_alias(), "QV2");
  EXPECT_EQ(tables().record_number(), 2);

  ASSERT_TRUE(seams.close_all_tables);
  close_all_tables(t.rt);
  EXPECT_EQ(tables().current_alias(), "");
  EXPECT_THROW(tables().select_area(t.rt, "QV2"), RaisedError);  // every table is closed
}

struct BadTable {
  const char* what;
  std::function<std::string(std::string)> damage;  // from a good table's bytes (3 records)
  // 0 where the file could be opened but its contents were refused; the missing file further down
  // gives 2 instead.
  int os_code;
};

TEST_F(TableLayerTest, BadTablesRaiseTheFatalOpenErrorNamingTheFile) {
  // Stores a 16-bit header number with the low byte first: 60000 is 0xEA60 and becomes 60 EA. The
  // cases use it for the header length at offset 8 and the record length at offset 10.
  auto set16 = [](std::string b, std::size_t at, int v) {
    b[at] = static_cast<char>(v & 0xFF);
    b[at + 1] = static_cast<char>(v >> 8);
    return b;
  };
  // The offsets follow from two fields: 32 bytes of header, two descriptors of 32, then the
  // terminator at 96. A header length of 64 thus ends before the terminator, and record lengths 17
  // and 15 miss the true 16 by one. The record count is at offset 4, low byte first, so 0x7F at
  // offset 7 makes 3 into 0x7F000003. Offset 32 + 16 is the width of the first field.
  const BadTable cases[] = {
      {"not a table", [](std::string) { return std::string("just some text, long enough to fill a header....."); }, 0},
      {"empty file", [](std::string) { return std::string(); }, 0},
      {"truncated header", [](std::string b) { return b.substr(0, 40); }, 0},
      {"truncated records", [](std::string b) { return b.substr(0, b.size() - 20); }, 0},
      {"count past the end", [](std::string b) { b.replace(4, 1, 1, static_cast<char>(9)); return b; }, 0},
      {"huge count", [](std::string b) { b.replace(7, 1, 1, static_cast<char>('\x7F')); return b; }, 0},
      {"record length too long", [&](std::string b) { return set16(b, 10, 17); }, 0},
      {"record length too short", [&](std::string b) { return set16(b, 10, 15); }, 0},
      {"header length past the file", [&](std::string b) { return set16(b, 8, 60000); }, 0},
      {"header length before the terminator", [&](std::string b) { return set16(b, 8, 64); }, 0},
      {"field overruns the record", [](std::string b) { b.replace(32 + 16, 1, 1, static_cast<char>(100)); return b; }, 0},
      {"field of width 0", [](std::string b) { b.replace(32 + 16, 1, 1, static_cast<char>(0)); return b; }, 0},
      {"no terminator", [](std::string b) { b.replace(32 + 64, 1, 1, static_cast<char>('X')); return b; }, 0},
      {"version", [](std::string b) { b.replace(0, 1, 1, static_cast<char>(0x02)); return b; }, 0},
  };
  const std::string good_path = make("good.dbf");
  ASSERT_TRUE(tables().open_shared(t.rt, good_path));
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(tables().append_blank(t.rt));
  // Closed before its bytes are read, so that the copy to be damaged holds all three records.
  tables().close();
  const std::string good = file_bytes(good_path);

  for (const BadTable& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case reuses the same path, so a refused open must leave nothing behind that affects the
    // next one.
    const std::string path = dir.file("bad.dbf");
    write_bytes(path, c.damage(good));
    const ErrorRecord e = open_error(path);
    EXPECT_EQ(e.gen_code, gen_code::kOpen);
    EXPECT_EQ(e.file_name, path);
    EXPECT_EQ(e.os_code, c.os_code);
    EXPECT_FALSE(e.can_default);
    EXPECT_NE(error_message(e).find(path), std::string::npos);
    // A refused open leaves the work area without a table.
    EXPECT_EQ(tables().current_alias(), "");
  }
  const std::string missing = dir.file("missing.dbf");
  const ErrorRecord e = open_error(missing);
  EXPECT_EQ(e.gen_code, gen_code::kOpen);
  EXPECT_EQ(e.os_code, 2);
  EXPECT_EQ(e.file_name, missing);
  // The flag belongs to the default handling of recoverable errors, which a missing file does not
  // reach.
  EXPECT_FALSE(t.network_error());
}

TEST_F(TableLayerTest, OtherFieldTypesReadAsRawText) {
  std::string b = dbf::empty_table({{"WHEN", 8}, {"AMOUNT", 6}}, 2024, 1, 2);
  // The type letter is byte 11 of a field's 32-byte descriptor; the two descriptors start at 32
  // and 64.
  b[32 + 11] = 'D';
  b[64 + 11] = 'N';
  b.pop_back();  // end-of-file byte
  // One record of 15 bytes: a blank for "not deleted", 8 for WHEN and 6 for AMOUNT. It goes where
  // the end-of-file byte was, which is then put back after it.
  b += " 20240102  12.5";
  b += dbf::kEndOfFile;
  // Low byte of the record count; the others are still 0 from the empty table, so the count is 1.
  b[4] = 1;
  const std::string path = dir.file("typed.dbf");
  write_bytes(path, b);
  ASSERT_TRUE(tables().open_shared(t.rt, path));
  EXPECT_EQ(tables().read_field(t.rt, "WHEN"), "20240102");
  // Numbers are not converted or trimmed: the blanks that align them to the right stay.
  EXPECT_EQ(tables().read_field(t.rt, "AMOUNT"), "  12.5");
}

}  // namespace
}  // namespace qv::test
