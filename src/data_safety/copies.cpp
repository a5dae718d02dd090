#include "data_safety/copies.hpp"

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <thread>

#include <fmt/format.h>

#include "data_safety/file_ops.hpp"
#include "database/sqlite.hpp"

namespace orvo::data_safety {
namespace {

constexpr int kBusyTimeoutMs = 5000;
constexpr int kPagesPerStep = 256;
constexpr auto kPauseBetweenSteps = std::chrono::milliseconds(10);
// A database held busy by another program must not freeze the window for ever.
constexpr auto kLongestBusyWait = std::chrono::seconds(30);

std::atomic<std::uint64_t> temp_counter{0};

Result<void> copy_pages(sqlite::Connection& source, sqlite::Connection& destination) {
  sqlite3_backup* backup = sqlite3_backup_init(destination.handle(), "main", source.handle(), "main");
  if (!backup) return fail(sqlite::last_error(destination.handle()));
  const auto busy_deadline = std::chrono::steady_clock::now() + kLongestBusyWait;
  int rc;
  while (true) {
    rc = sqlite3_backup_step(backup, kPagesPerStep);
    if (rc == SQLITE_DONE) break;
    if (rc == SQLITE_OK) {
      std::this_thread::sleep_for(kPauseBetweenSteps);
      continue;
    }
    const int primary = rc & 0xFF;
    if ((primary == SQLITE_BUSY || primary == SQLITE_LOCKED) && std::chrono::steady_clock::now() < busy_deadline) {
      std::this_thread::sleep_for(kPauseBetweenSteps);
      continue;
    }
    break;
  }
  sqlite3_backup_finish(backup);
  if (rc != SQLITE_DONE) {
    const char* message = sqlite3_errstr(rc);
    return fail(AppError::sqlite(rc, message ? message : "backup failed"));
  }
  return {};
}

}  // namespace

std::string unique_temp_suffix() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  const auto nanos =
      std::chrono::duration_cast<std::chrono::nanoseconds>(now.time_since_epoch()).count() % 1'000'000'000;
  std::tm local{};
  localtime_r(&seconds, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d_%H-%M-%S", &local);
  return fmt::format("{}-{:09}-{}", stamp, nanos, temp_counter.fetch_add(1));
}

Result<void> snapshot_database(const std::filesystem::path& source, const std::filesystem::path& destination) {
  ORVO_TRY(from, sqlite::Connection::open(source, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, kBusyTimeoutMs));
  {
    ORVO_TRY(to, sqlite::Connection::open(
                     destination, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, kBusyTimeoutMs));
    ORVO_CHECK(copy_pages(from, to));
    ORVO_CHECK(to.execute_batch("PRAGMA journal_mode=DELETE;"));
    ORVO_TRY(check, sqlite::query_one(to, "PRAGMA quick_check", sqlite::first_text));
    if (check != "ok") return invalid("Database integrity check failed");
  }
  return file_ops().flush_file(destination);
}

void remove_temp_database(const std::filesystem::path& path) {
  auto& ops = file_ops();
  (void)ops.remove_file(path);
  (void)ops.remove_file(path.string() + "-wal");
  (void)ops.remove_file(path.string() + "-shm");
}

}  // namespace orvo::data_safety
