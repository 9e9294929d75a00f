// The durable servers' positions in QVPOS.DBF: the codec of one record, and saving and loading
// through real table files, with the caller's work area left as it was.
#include <optional>

#include "qv/delivery_positions.hpp"
#include "qv/records.hpp"
#include "table_test_support.hpp"

namespace qv::test {
namespace {

namespace dp = delivery_positions;

TEST(DeliveryPositionCodec, EncodesInFieldOrderAndReadsItBack) {
  const DeliveryPosition p{"Worker", "QV2.DBF", 1234};
  const std::vector<std::string> texts = encode_delivery_position(p);
  ASSERT_EQ(texts.size(), dp::kFieldCount);
  EXPECT_EQ(texts[dp::kServerField], "Worker");
  EXPECT_EQ(texts[dp::kTableField], "QV2.DBF");
  EXPECT_EQ(texts[dp::kRecordField], "      1234");  // right-aligned in the field's width
  EXPECT_EQ(decode_delivery_position(texts), p);
  EXPECT_EQ(dp::fields().size(), dp::kFieldCount);
  EXPECT_EQ(dp::fields()[dp::kRecordField].width, dp::kRecordWidth);
}

TEST(DeliveryPositionCodec, ReadsFieldsAsATableGivesThemAndRefusesWhatIsNoPosition) {
  struct Case {
    std::vector<std::string> fields;
    std::optional<DeliveryPosition> want;
  };
  const Case cases[] = {
      {{"Worker    ", "QV2.DBF     ", "        12"}, DeliveryPosition{"Worker", "QV2.DBF", 12}},
      {{"Worker", "QV2.DBF", "0"}, DeliveryPosition{"Worker", "QV2.DBF", 0}},
      {{"          ", "QV2.DBF", "12"}, std::nullopt},        // no server
      {{"Worker", "   ", "12"}, std::nullopt},                // no table
      {{"Worker", "QV2.DBF", "          "}, std::nullopt},    // no record
      {{"Worker", "QV2.DBF", "-3"}, std::nullopt},            // not a record number
      {{"Worker", "QV2.DBF", "1x"}, std::nullopt},
      {{"Worker", "QV2.DBF", "12345678901"}, std::nullopt},   // wider than the field
      {{"Worker", "QV2.DBF"}, std::nullopt},                  // a field short
  };
  for (const Case& c : cases) EXPECT_EQ(decode_delivery_position(c.fields), c.want) << testing::PrintToString(c.fields);
}

TEST(DeliveryPositionTable, MadeOnFirstSaveOneRecordPerServerAndTheCallersAreaKept) {
  TableDir dir;
  TableRuntime t;
  t.rt.set_sysmem(slot::kStoragePath, dir.path().string());
  EXPECT_EQ(load_delivery_position(t.rt, "Worker", "QV2.DBF"), std::nullopt);  // no table yet
  EXPECT_FALSE(std::filesystem::exists(dir.file("QVPOS.DBF")));

  // The caller is on a table of its own; saving and loading leave it there.
  Peer tool(qvtables_command({"create", dir.path().string()}));
  ASSERT_EQ(tool.finish(), 0);
  TableLayer& tables = t.tables();
  ASSERT_TRUE(tables.open_shared(t.rt, dir.file("QV1.DBF")));

  ASSERT_TRUE(save_delivery_position(t.rt, {"Worker", "QV2.DBF", 7}));
  ASSERT_TRUE(save_delivery_position(t.rt, {"Other", "QV2.DBF", 3}));
  ASSERT_TRUE(save_delivery_position(t.rt, {"WORKER ", "QV2.DBF", 40}));  // names compare trimmed, upper-cased
  EXPECT_EQ(load_delivery_position(t.rt, "worker", "QV2.DBF"), 40);
  EXPECT_EQ(load_delivery_position(t.rt, "Other", "QV2.DBF"), 3);
  EXPECT_EQ(load_delivery_position(t.rt, "Other", "QV9.DBF"), std::nullopt);
  EXPECT_EQ(load_delivery_position(t.rt, "Nobody", "QV2.DBF"), std::nullopt);
  EXPECT_EQ(tables.current_alias(), "QV1");

  // Read as a plain table: two records, the first server's name as it first saved it.
  tables.select_free_area();
  ASSERT_TRUE(tables.open_shared(t.rt, dir.file("QVPOS.DBF")));
  ASSERT_EQ(tables.record_count(), 2);
  tables.go_to(1);
  EXPECT_EQ(tables.read_field(t.rt, "QV_SERVER").substr(0, 7), "Worker ");
  EXPECT_EQ(tables.read_field(t.rt, "QV_RECNO"), "        40");
  tables.close_all();
  EXPECT_EQ(t.console.output, "");
}

}  // namespace
}  // namespace qv::test
