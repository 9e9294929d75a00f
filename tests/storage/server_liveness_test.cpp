// The servers' marks in the directory table: held by the process that writes for a name until
// it lets go, seen by a probe through an open of its own, and gone with the holder.
#include <memory>

#include "qv/server_liveness.hpp"
#include "qv/table_locks.hpp"
#include "table_test_support.hpp"

namespace qv::test {
namespace {

class LivenessFolder : public testing::Test {
 protected:
  void SetUp() override {
    Peer tool(qvtables_command({"create", dir.path().string()}));
    ASSERT_EQ(tool.finish(), 0);
  }
  std::unique_ptr<TableRuntime> holder_of(std::initializer_list<const char*> names) {
    auto t = std::make_unique<TableRuntime>();
    t->rt.set_sysmem(slot::kStoragePath, dir.path().string());
    for (const char* name : names) hold_server_liveness(t->rt, name);
    return t;
  }

  TableDir dir;
};

TEST_F(LivenessFolder, ANameIsAliveWhileItsHolderLivesWhateverItsCaseAndBlanks) {
  LivenessProbe probe(dir.file("QV1.DBF"));
  EXPECT_FALSE(probe.any_alive());
  auto holder = holder_of({"Worker", "Hub"});
  auto second = holder_of({"Hub"});  // two processes may write for one name
  struct Case {
    const char* name;
    bool alive;
  };
  for (const Case c : {Case{"Worker", true}, Case{" worker  ", true}, Case{"HUB", true}, Case{"Nobody", false}})
    EXPECT_EQ(probe.alive(c.name), c.alive) << c.name;
  EXPECT_TRUE(probe.any_alive());

  holder.reset();  // the holder's process ends: its marks go, the other's stay
  EXPECT_FALSE(probe.alive("Worker"));
  EXPECT_TRUE(probe.alive("Hub"));
  second.reset();
  EXPECT_FALSE(probe.alive("Hub"));
  EXPECT_FALSE(probe.any_alive());
}

TEST_F(LivenessFolder, MarksLieInTheirOwnRangeAndLeaveAppendsFree) {
  for (const char* name : {"A", "Worker", "TCPIP", "a name of sixty-four characters at most, as the directory holds"}) {
    EXPECT_GE(liveness_byte(name), kLiveFirst) << name;
    EXPECT_LT(liveness_byte(name), kQueueFirst) << name;
  }
  auto holder = holder_of({"Worker"});
  TableRuntime writer;
  TableLayer& tables = writer.tables();
  ASSERT_TRUE(tables.open_shared(writer.rt, dir.file("QV1.DBF")));
  EXPECT_TRUE(tables.file_lock());
  tables.unlock();
}

TEST_F(LivenessFolder, WithoutADirectoryTableNothingIsTakenForDead) {
  LivenessProbe probe(dir.file("missing/QV1.DBF"));
  EXPECT_TRUE(probe.alive("Worker"));
  TableRuntime t;
  t.rt.set_sysmem(slot::kStoragePath, dir.file("missing"));
  hold_server_liveness(t.rt, "Worker");  // no table: nothing held, nothing fails
}

}  // namespace
}  // namespace qv::test
