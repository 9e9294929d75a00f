// The operating-system seams as the table layer and the error log use them, on real files: the
// same expectations hold for the POSIX and the Windows source files.
#include <gtest/gtest.h>

#include <string>

#include "qv/os_file.hpp"
#include "qv/os_locks.hpp"
#include "qv/os_log_file.hpp"
#include "qv/os_program.hpp"
#include "temp_dir.hpp"

namespace qv::test {
namespace {

// Far past the ten bytes of the test file, so the ranges locked below cover none of its data.
constexpr std::uint64_t kFar = 0x40000000;  // where the table layer's locks begin

// Each test starts with a new ten-byte file in which the digit at an offset equals that offset,
// which makes misplaced reads and writes easy to see.
class OsFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = dir_.file("table.bin");
    std::string problem;
    ASSERT_TRUE(os::create_new_file(path_, "0123456789", problem)) << problem;
  }
  // An open that closes itself.
  struct Open {
    // A failed open leaves kNoFile here, and the destructor then has nothing to close.
    explicit Open(const std::string& path) : handle(os::open_read_write(path).handle) {}
    ~Open() {
      if (handle != os::kNoFile) os::close_file(handle);
    }
    os::FileHandle handle;
  };

  TempDir dir_;
  std::string path_;
};

// Writing "abc" at 3 gives 012abc6789, so four bytes from offset 2 read "2abc". Writing "z" at 12
// leaves bytes 10 and 11 as a gap and makes the size 13.
TEST_F(OsFiles, ReadsAndWritesAtOffsetsAndKeepsTheSize) {
  Open f(path_);
  ASSERT_NE(f.handle, os::kNoFile);
  EXPECT_TRUE(os::is_regular_file(f.handle));
  EXPECT_EQ(os::file_size(f.handle), 10u);
  ASSERT_TRUE(os::write_at(f.handle, 3, "abc"));
  ASSERT_TRUE(os::write_at(f.handle, 12, "z"));  // past the end: the gap is filled
  EXPECT_TRUE(os::sync_data(f.handle));
  EXPECT_EQ(os::file_size(f.handle), 13u);
  char back[4] = {};
  ASSERT_TRUE(os::read_at(f.handle, 2, back, 4));
  EXPECT_EQ(std::string(back, 4), "2abc");
  // Four bytes from 11 would need a size of 15 and the file has 13: a read that cannot be filled
  // fails as a whole.
  EXPECT_FALSE(os::read_at(f.handle, 11, back, 4));  // the file ends first
  EXPECT_EQ(read_file(path_).substr(0, 10), "012abc6789");
}

// Creating must fail on an existing file and leave its contents alone; otherwise a second program
// starting up could wipe a table in use.
TEST_F(OsFiles, AMissingFileIsFileNotFoundAndAnExistingOneIsNeverRemade) {
  const os::FileOpen missing = os::open_read_write(dir_.file("none.bin"));
  EXPECT_EQ(missing.handle, os::kNoFile);
  EXPECT_EQ(missing.os_code, os::kFileNotFound);
  std::string problem;
  EXPECT_FALSE(os::create_new_file(path_, "x", problem));
  EXPECT_FALSE(problem.empty());
  EXPECT_EQ(read_file(path_), "0123456789");
}

// A lock must belong to the open, not to the process. Classic POSIX record locks belong to the
// process, and with them two opens in one program would never conflict.
TEST_F(OsFiles, TwoOpensOfOneFileConflictLikeTwoProcesses) {
  Open a(path_);
  Open b(path_);
  using os::LockKind;
  // Shared locks coexist; an exclusive one is refused while another open holds any.
  ASSERT_TRUE(os::try_lock_range(a.handle, kFar - 1, 1, LockKind::Shared));
  EXPECT_TRUE(os::try_lock_range(b.handle, kFar - 1, 1, LockKind::Shared));
  // b gives up its own shared lock, so the refusal that follows is due to a's lock alone.
  os::release_range(b.handle, kFar - 1, 1);
  EXPECT_FALSE(os::try_lock_range(b.handle, kFar - 1, 1, LockKind::Exclusive));
  EXPECT_TRUE(os::locked_elsewhere(b.handle, kFar - 1, 1));
  os::release_range(a.handle, kFar - 1, 1);
  EXPECT_FALSE(os::locked_elsewhere(b.handle, kFar - 1, 1));

  // A lock to the end covers every later byte, however far, and only those.
  ASSERT_TRUE(os::try_lock_range(a.handle, kFar, os::kToTheEnd, LockKind::Exclusive));
  EXPECT_FALSE(os::try_lock_range(b.handle, kFar + 5, 1, LockKind::Exclusive));
  EXPECT_FALSE(os::try_lock_range(b.handle, kFar + 0x10000000, 1, LockKind::Shared));
  // kFar - 2 lies below the start of the locked range and stays free.
  EXPECT_TRUE(os::try_lock_range(b.handle, kFar - 2, 1, LockKind::Exclusive));
  os::release_range(a.handle, kFar, os::kToTheEnd);
  EXPECT_TRUE(os::try_lock_range(b.handle, kFar + 5, 1, LockKind::Exclusive));
}

// b stays open while a closes at the end of the inner block, so the lock is freed by that close
// and not by the end of the process.
TEST_F(OsFiles, ClosingAnOpenDropsItsLocks) {
  Open b(path_);
  {
    Open a(path_);
    ASSERT_TRUE(os::try_lock_range(a.handle, kFar + 1, 1, os::LockKind::Exclusive));
    EXPECT_FALSE(os::try_lock_range(b.handle, kFar + 1, 1, os::LockKind::Exclusive));
  }
  EXPECT_TRUE(os::try_lock_range(b.handle, kFar + 1, 1, os::LockKind::Exclusive));
}

// Two opens of one log stand for two programs: one holds the lock, the other is told Busy and gets
// it once the first has closed.
TEST(OsLogFiles, AppendsAndLocksTheWholeFileAgainstOtherOpens) {
  TempDir dir;
  const std::string path = dir.file("log.htm");
  EXPECT_TRUE(os::open_log(path).missing);
  const int first = os::create_log(path);
  ASSERT_GE(first, 0);
  os::append_to_log(first, "one\r\n");
  const os::LogOpen second = os::open_log(path);
  ASSERT_GE(second.fd, 0);
  ASSERT_EQ(os::try_lock_log(first), os::LockAttempt::Granted);
  EXPECT_EQ(os::try_lock_log(second.fd), os::LockAttempt::Busy);
  os::append_to_log(first, "two\n");
  // 5 bytes for "one\r\n" and 4 for "two\n": line ends are written as given, without translation.
  EXPECT_EQ(os::log_size(first), 9u);
  os::close_log(first);
  // The lock was never released explicitly; closing the first open was enough.
  EXPECT_EQ(os::try_lock_log(second.fd), os::LockAttempt::Granted);
  ASSERT_TRUE(os::empty_log(second.fd));
  EXPECT_EQ(os::log_size(second.fd), 0u);
  os::close_log(second.fd);
  EXPECT_EQ(read_file(path), "");
}

TEST(OsProgram, KnowsItsOwnPath) {
  const std::string self = os::own_program_path();
  ASSERT_FALSE(self.empty());
  // The path must name this test program itself, which has os_tests in its path.
  EXPECT_NE(self.find("os_tests"), std::string::npos) << self;
  EXPECT_NE(self.find_last_of(os::folder_separators()), std::string::npos);
}

}  // namespace
}  // namespace qv::test
