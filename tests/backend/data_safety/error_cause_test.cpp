// What gave way beneath a failure, as its error carries it: told by SQLite's result code or the system's
// errno value where the error is made, while the text stays word for word what the user has always read.

#include <gtest/gtest.h>

#include <cerrno>
#include <stdexcept>
#include <string>

#include "data_safety/copies.hpp"
#include "data_safety_support.hpp"
#include "database/sqlite.hpp"
#include "faulty_vfs.hpp"

namespace orvo::testing {
namespace {

using Cause = AppError::Cause;

sqlite::Connection open_table(const std::filesystem::path& file) {
  auto connection = sqlite::Connection::open(file, sqlite::Connection::kReadWrite);
  if (!connection) throw std::runtime_error(connection.error().display());
  if (auto made = connection->execute_batch("PRAGMA journal_mode=DELETE; CREATE TABLE IF NOT EXISTS t(a);"); !made)
    throw std::runtime_error(made.error().display());
  return std::move(*connection);
}

struct DiskFault {
  const char* name;
  int code;
  Cause cause;
  const char* display;
};

void PrintTo(const DiskFault& fault, std::ostream* out) { *out << fault.name; }

class SqliteCauseTest : public ::testing::TestWithParam<DiskFault> {
 protected:
  TempDir temp;
  std::filesystem::path file = temp.path() / "shop.db";
};

// A write flushes its journal first: the flush fails with the fault, through a statement and through a batch
// (a commit) alike.
TEST_P(SqliteCauseTest, AFailingFlushOfTheJournalIsToldByItsResultCode) {
  FaultyVfs disk;
  auto connection = open_table(file);
  disk.fail(FaultyVfs::Op::Sync, file.string(), "-journal", GetParam().code);
  disk.fail(FaultyVfs::Op::Sync, file.string(), "-journal", GetParam().code);
  auto stepped = sqlite::execute(connection, "INSERT INTO t VALUES (?1)", 1);
  ASSERT_FALSE(stepped);
  EXPECT_EQ(stepped.error().cause(), GetParam().cause);
  EXPECT_EQ(stepped.error().display(), GetParam().display);
  auto batch = connection.execute_batch("BEGIN; INSERT INTO t VALUES (2); COMMIT;");
  ASSERT_FALSE(batch);
  EXPECT_EQ(batch.error().cause(), GetParam().cause);
  EXPECT_EQ(batch.error().display(), GetParam().display);
  EXPECT_EQ(disk.injected(), 2);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, SqliteCauseTest,
    ::testing::Values(DiskFault{"Flush", SQLITE_IOERR_FSYNC, Cause::DiskIo, "Database error: disk I/O error"},
                      DiskFault{"Write", SQLITE_IOERR_WRITE, Cause::DiskIo, "Database error: disk I/O error"},
                      DiskFault{"Full", SQLITE_FULL, Cause::DiskFull, "Database error: database or disk is full"},
                      // A damaged file is the file's fault, not the disk's.
                      DiskFault{"Damaged", SQLITE_CORRUPT, Cause::Other,
                                "Database error: database disk image is malformed"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SqliteCause, AWriteThatFindsTheDatabaseLockedIsBusyAndOtherFailuresAreNot) {
  TempDir temp;
  const auto file = temp.path() / "shop.db";
  auto holder = open_table(file);
  auto other = open_table(file);
  ASSERT_TRUE(holder.execute_batch("BEGIN EXCLUSIVE;"));
  sqlite3_busy_timeout(other.handle(), 0);

  auto locked = sqlite::execute(other, "INSERT INTO t VALUES (?1)", 1);
  ASSERT_FALSE(locked);
  EXPECT_EQ(locked.error().cause(), Cause::Busy);
  EXPECT_EQ(locked.error().display(), "Database error: database is locked");
  auto batch = other.execute_batch("INSERT INTO t VALUES (1);");
  ASSERT_FALSE(batch);
  EXPECT_EQ(batch.error().cause(), Cause::Busy);

  ASSERT_TRUE(holder.execute_batch("COMMIT;"));
  auto missing = sqlite::execute(other, "INSERT INTO nowhere VALUES (?1)", 1);
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().cause(), Cause::Other);
  EXPECT_EQ(missing.error().display(), "Database error: no such table: nowhere");
}

struct FileFault {
  int errno_value;
  Cause cause;
  const char* text;
};

// A copy whose write the system refuses keeps the system's text after the program's own words, and its cause.
TEST(FileCause, AFailedCopyToALocationIsToldByItsErrno) {
  const FileFault faults[] = {
      {EIO, Cause::DiskIo, "Input/output error (os error 5)"},
      {ENOSPC, Cause::DiskFull, "No space left on device (os error 28)"},
      {EDQUOT, Cause::DiskFull, "Disk quota exceeded (os error 122)"},
      {ENOENT, Cause::Other, "No such file or directory (os error 2)"},
  };
  TempDir temp;
  const auto snapshot = temp.path() / "snapshot.db";
  const data_safety::SourceCheck check(open_table(snapshot));
  for (const auto& fault : faults) {
    FaultyFileOps ops;
    ScopedFileOps installed(ops);
    const auto folder = temp.path() / ("usb-" + std::to_string(fault.errno_value));
    ops.fail(FaultyFileOps::Op::CopyFile, folder.string(), fault.errno_value);
    auto copied = data_safety::copy_to_location(snapshot, check, folder / "zarn.db");
    ASSERT_FALSE(copied) << fault.text;
    EXPECT_EQ(copied.error().cause(), fault.cause) << fault.text;
    EXPECT_EQ(copied.error().display(),
              "Invalid request: Cannot write temporary copy in " + folder.string() + ": " + fault.text);
  }
}

}  // namespace
}  // namespace orvo::testing
