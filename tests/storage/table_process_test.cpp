// The table layer between real processes: this test process and the helper program (or
// qvtables) share one table file in a temporary folder.
#include "qv/dbf_format.hpp"
#include "table_test_support.hpp"

namespace qv::test {

namespace {

class TableProcesses : public ::testing::Test {
 protected:
  void SetUp() override {
    path = dir.file("QV2.DBF");
    write_bytes(path, dbf::empty_table({{"OP_CODE", 1}, {"QV_R1", 20}}, 2024, 5, 17));
    ASSERT_TRUE(peer.running());
    ASSERT_EQ(peer.ask("open " + path), "ok");
    ASSERT_TRUE(tables().open_shared(t.rt, path));
  }
  TableLayer& tables() { return t.tables(); }
  // Appends records under the file lock, as the exchange tables do.
  void append(const std::vector<std::string>& senders) {
    ASSERT_TRUE(tables().file_lock());
    for (const std::string& s : senders) {
      ASSERT_TRUE(tables().append_blank(t.rt));
      ASSERT_TRUE(tables().write_field(t.rt, "QV_R1", s));
    }
    ASSERT_TRUE(tables().flush_all());
    tables().unlock();
  }

  TableDir dir;
  std::string path;
  TableRuntime t;
  Peer peer{helper_command()};
};

TEST_F(TableProcesses, FileLockFailsWhileAnotherProcessHoldsARecordLock) {
  append({"A", "B"});
  ASSERT_EQ(peer.ask("goto 2"), "true");
  ASSERT_EQ(peer.ask("rlock"), "true");
  EXPECT_FALSE(tables().file_lock());
  ASSERT_TRUE(tables().go_to(2));
  EXPECT_FALSE(tables().record_lock());
  ASSERT_TRUE(tables().go_to(1));
  EXPECT_TRUE(tables().record_lock());  // another record is free
  tables().unlock();

  ASSERT_EQ(peer.ask("unlock"), "ok");
  EXPECT_TRUE(tables().file_lock());
  tables().unlock();

  // Again, released by closing the table this time.
  ASSERT_EQ(peer.ask("rlock"), "true");
  EXPECT_FALSE(tables().file_lock());
  ASSERT_EQ(peer.ask("close"), "ok");
  EXPECT_TRUE(tables().file_lock());
}

struct Excluded {
  const char* peer_asks;  // with record 1 current in the peer
  bool granted;
};

TEST_F(TableProcesses, FileLockExcludesEveryOtherLockAndAppend) {
  append({"A", "B"});
  ASSERT_TRUE(tables().file_lock());
  const Excluded cases[] = {{"flock", false}, {"rlock", false}, {"append", false}};
  ASSERT_EQ(peer.ask("goto 1"), "true");
  for (const Excluded& c : cases) {
    SCOPED_TRACE(c.peer_asks);
    EXPECT_EQ(peer.ask(c.peer_asks), c.granted ? "true" : "false");
  }
  // The refused append went to the handler: network-error flag, nothing appended.
  EXPECT_EQ(peer.ask("neterr"), "true");
  EXPECT_EQ(peer.ask("count"), "2");
  tables().unlock();
  EXPECT_EQ(peer.ask("rlock"), "true");
}

TEST_F(TableProcesses, RecordLockReleasesThisProcessesEarlierLocks) {
  append({"A", "B", "C"});
  // The file lock is given up by a record lock...
  ASSERT_TRUE(tables().file_lock());
  ASSERT_EQ(peer.ask("goto 2"), "true");
  ASSERT_EQ(peer.ask("rlock"), "false");
  ASSERT_TRUE(tables().go_to(1));
  ASSERT_TRUE(tables().record_lock());
  EXPECT_EQ(peer.ask("rlock"), "true");
  EXPECT_EQ(peer.ask("unlock"), "ok");
  // ...and so is an earlier record lock.
  ASSERT_EQ(peer.ask("goto 1"), "true");
  EXPECT_EQ(peer.ask("rlock"), "false");
  ASSERT_TRUE(tables().go_to(3));
  ASSERT_TRUE(tables().record_lock());
  EXPECT_EQ(peer.ask("rlock"), "true");
  ASSERT_TRUE(tables().go_to(1));
  EXPECT_FALSE(tables().record_lock());  // the peer holds it now
}

TEST_F(TableProcesses, AlternateAppendsSeeEachOthersRecords) {
  for (int round = 1; round <= 3; ++round) {
    SCOPED_TRACE(round);
    const std::string mine = "MINE" + std::to_string(round);
    const std::string theirs = "THEIRS" + std::to_string(round);
    append({mine});
    EXPECT_EQ(peer.ask("count"), std::to_string(2 * round - 1));
    ASSERT_EQ(peer.ask("goto " + std::to_string(2 * round - 1)), "true");
    EXPECT_EQ(peer.ask("read QV_R1"), "[" + mine + std::string(20 - mine.size(), ' ') + "]");

    ASSERT_EQ(peer.ask("flock"), "true");
    ASSERT_EQ(peer.ask("append"), "true");
    ASSERT_EQ(peer.ask("write QV_R1 " + theirs), "true");
    ASSERT_EQ(peer.ask("flush"), "true");
    ASSERT_EQ(peer.ask("unlock"), "ok");
    EXPECT_EQ(tables().record_count(), 2 * round);
    ASSERT_TRUE(tables().go_to(2 * round));
    EXPECT_EQ(tables().read_field(t.rt, "QV_R1"), theirs + std::string(20 - theirs.size(), ' '));
  }
}

TEST_F(TableProcesses, AnAppendedRecordAppearsWholeAtTheFlush) {
  append({"FIRST"});
  ASSERT_TRUE(tables().file_lock());
  ASSERT_TRUE(tables().append_blank(t.rt));
  ASSERT_TRUE(tables().write_field(t.rt, "OP_CODE", "3"));
  EXPECT_EQ(tables().record_count(), 2);
  EXPECT_EQ(peer.ask("count"), "1");  // not there yet, neither blank nor half-written
  ASSERT_TRUE(tables().write_field(t.rt, "QV_R1", "SECOND"));
  ASSERT_TRUE(tables().flush_all());
  EXPECT_EQ(peer.ask("count"), "2");
  ASSERT_EQ(peer.ask("goto 2"), "true");
  EXPECT_EQ(peer.ask("read OP_CODE"), "[3]");
  EXPECT_EQ(peer.ask("read QV_R1"), "[SECOND              ]");
  tables().unlock();
}

// An appender that died between its record's sync and its count left a whole record past the
// header's count. It is counted, and the first process that sees it while nobody appends writes
// the count into the header, so readers that go by the header alone see it too; while another
// process appends, the record waits for that appender's count.
TEST_F(TableProcesses, ARecordLeftUncountedIsCountedInTheHeaderForEveryReader) {
  append({"FIRST"});
  append({"SECOND"});
  tables().close_all();
  const auto header_count = [&] { return dbf::read_u32(std::span<const char>(file_bytes(path)), dbf::kRecordCountOffset); };
  std::string bytes = file_bytes(path);
  dbf::write_u32(std::span<char>(bytes), dbf::kRecordCountOffset, 1);  // as if the count never came
  write_bytes(path, bytes);

  ASSERT_EQ(peer.ask("flock"), "true");  // an appender at work
  tables().select_free_area();
  ASSERT_TRUE(tables().open_shared(t.rt, path));
  EXPECT_EQ(tables().record_count(), 1);
  EXPECT_EQ(header_count(), 1u);

  ASSERT_EQ(peer.ask("unlock"), "ok");
  EXPECT_EQ(tables().record_count(), 2);
  EXPECT_EQ(header_count(), 2u);
  ASSERT_TRUE(tables().go_to(2));
  EXPECT_EQ(tables().read_field(t.rt, "QV_R1"), "SECOND" + std::string(14, ' '));
}

TEST_F(TableProcesses, AppendWithoutTheFileLockLocksTheNewRecord) {
  ASSERT_TRUE(tables().append_blank(t.rt));
  EXPECT_EQ(peer.ask("append"), "false");  // this process is appending
  ASSERT_TRUE(tables().flush_all());
  ASSERT_EQ(peer.ask("goto 1"), "true");
  EXPECT_EQ(peer.ask("rlock"), "false");  // the new record stays locked for this process
  EXPECT_EQ(peer.ask("flock"), "false");
  tables().unlock();
  EXPECT_EQ(peer.ask("rlock"), "true");
}

TEST_F(TableProcesses, AMarkMadeByOneProcessIsSeenByTheOther) {
  append({"A"});
  ASSERT_EQ(peer.ask("goto 1"), "true");
  ASSERT_EQ(peer.ask("rlock"), "true");
  ASSERT_EQ(peer.ask("delete"), "true");
  ASSERT_EQ(peer.ask("flush"), "true");
  ASSERT_TRUE(tables().go_to(1));
  EXPECT_TRUE(tables().is_deleted());
  EXPECT_EQ(tables().record_count(), 1);
}

TEST(TableExclusive, AHeldTableIsTheRecoverableOpenErrorAndSetsTheNetworkFlag) {
  TableDir dir;
  const std::string path = dir.file("QV1.DBF");
  write_bytes(path, dbf::empty_table({{"QV_F1", 8}}, 2024, 5, 17));
  TableRuntime t;
  {
    Peer holder(qvtables_command({"--hold-exclusive", path}));
    ASSERT_EQ(holder.line(), "held");
    EXPECT_FALSE(t.tables().open_shared(t.rt, path));
    ASSERT_EQ(t.errors.size(), 1u);
    EXPECT_EQ(t.errors[0].gen_code, gen_code::kOpen);
    EXPECT_EQ(t.errors[0].os_code, kSharingViolation);
    EXPECT_TRUE(t.errors[0].can_default);
    EXPECT_EQ(t.errors[0].file_name, path);
    EXPECT_TRUE(t.network_error());
    EXPECT_EQ(t.tables().current_alias(), "");
    EXPECT_EQ(holder.finish(), 0);
  }
  EXPECT_TRUE(t.tables().open_shared(t.rt, path));
  // A shared open in turn keeps an exclusive holder out.
  Peer holder(qvtables_command({"--hold-exclusive", path}));
  EXPECT_EQ(holder.line(), "<eof>");
  EXPECT_EQ(holder.finish(), 1);
}

TEST(TableExclusive, AClosedTableKeepsNoOneOutThoughItsFileIsKeptForReuse) {
  TableDir dir;
  const std::string path = dir.file("QV2.DBF");
  write_bytes(path, dbf::empty_table({{"QV_F1", 8}}, 2024, 5, 17));
  TableRuntime t;
  ASSERT_TRUE(t.tables().open_shared(t.rt, path));
  ASSERT_TRUE(t.tables().append_blank(t.rt));
  t.tables().close();
  {
    Peer holder(qvtables_command({"--hold-exclusive", path}));
    ASSERT_EQ(holder.line(), "held");
    // Opened again while held: refused as any shared open is.
    EXPECT_FALSE(t.tables().open_shared(t.rt, path));
    EXPECT_EQ(holder.finish(), 0);
  }
  ASSERT_TRUE(t.tables().open_shared(t.rt, path));
  EXPECT_EQ(t.tables().record_count(), 1);
  EXPECT_EQ(t.tables().record_number(), 1);
}

}  // namespace
}  // namespace qv::test
