#include "data_safety/copies.hpp"

#include <cerrno>

#include <thread>
#include <vector>

#include <fmt/format.h>

#include "core/text.hpp"
#include "data_safety/retry.hpp"
#include "data_safety/side_by_side.hpp"
#include "database/backup.hpp"

namespace orvo::data_safety {
namespace {

constexpr int kPagesPerStep = 256;
constexpr auto kPauseBetweenSteps = std::chrono::milliseconds(10);
constexpr auto kStaleTemporaryAge = std::chrono::minutes(15);

std::chrono::milliseconds longest_busy_wait = std::chrono::seconds(30);

// ".zarn-<...>.tmp", or one of its SQLite companions.
bool is_temporary_name(std::string_view name) {
  if (!name.starts_with(".zarn-")) return false;
  for (std::string_view end : {".tmp", ".tmp-wal", ".tmp-shm", ".tmp-journal"})
    if (name.ends_with(end)) return true;
  return false;
}

// A copy found unsound, by quick_check or against the bytes of a sound one.
constexpr const char* kIntegrityCheckFailed = "Database integrity check failed";

Result<void> holds_the_same_bytes(const std::filesystem::path& copy, const std::filesystem::path& original) {
  auto same = file_ops().same_content(original, copy);
  if (!same) return fail(same.error().app_error());
  if (!*same) return invalid(kIntegrityCheckFailed);
  return {};
}

}  // namespace

std::chrono::milliseconds busy_wait_limit() { return longest_busy_wait; }

void set_busy_wait_limit(std::chrono::milliseconds limit) { longest_busy_wait = limit; }

Result<void> copy_pages(sqlite::Connection& source, sqlite::Connection& destination) {
  ORVO_TRY(source_mode, sqlite::query_one(source, "PRAGMA journal_mode", sqlite::first_text));
  const bool sliced = text::ascii_lower(source_mode) != "wal" && !source.in_transaction();
  ORVO_TRY(backup, sqlite::Backup::start(source, destination));
  // A database held busy by another program must not freeze the window for ever, nor may one that another
  // program keeps writing: each of its commits sends the copy back to the first page.
  const auto busy_deadline = std::chrono::steady_clock::now() + longest_busy_wait;
  int remaining = -1;
  while (true) {
    ORVO_TRY(step, backup.step(kPagesPerStep));
    if (step == sqlite::Backup::Step::Done) return backup.finish();
    const bool busy = step == sqlite::Backup::Step::Busy;
    const bool restarted = remaining >= 0 && backup.remaining() > remaining;
    remaining = backup.remaining();
    if ((busy || restarted) && std::chrono::steady_clock::now() >= busy_deadline) return fail(sqlite::busy_error());
    if (sliced || busy) std::this_thread::sleep_for(kPauseBetweenSteps);
  }
}

namespace {

Result<sqlite::Connection> open_source(const std::filesystem::path& source) {
  return sqlite::Connection::open(source, sqlite::Connection::kReadOnly);
}

Result<void> copy_database(sqlite::Connection& from, const std::filesystem::path& destination) {
  ORVO_TRY(to, sqlite::Connection::open(destination, sqlite::Connection::kReadWrite));
  // Durability comes from the one flush of the finished copy, where one is wanted.
  ORVO_CHECK(to.execute_batch("PRAGMA synchronous=OFF;"));
  ORVO_CHECK(copy_pages(from, to));
  return to.execute_batch("PRAGMA journal_mode=DELETE;");
}

}  // namespace

Result<void> temporary_snapshot(sqlite::Connection& source, const std::filesystem::path& destination) {
  return copy_database(source, destination);
}

Result<void> snapshot_database(sqlite::Connection& source, const std::filesystem::path& destination) {
  ORVO_CHECK(copy_database(source, destination));
  ORVO_CHECK(check_integrity(destination));
  if (auto flushed = file_ops().flush_file(destination); !flushed) return fail(flushed.error().app_error());
  return {};
}

Result<void> snapshot_database(const std::filesystem::path& source, const std::filesystem::path& destination) {
  ORVO_TRY(from, open_source(source));
  return snapshot_database(from, destination);
}

Result<void> check_integrity(const std::filesystem::path& path) {
  ORVO_TRY(connection, sqlite::Connection::open(path, sqlite::Connection::kReadOnly));
  return check_integrity(connection);
}

Result<void> check_integrity(sqlite::Connection& database) {
  ORVO_TRY(check, sqlite::query_one(database, "PRAGMA quick_check", sqlite::first_text));
  if (check != "ok") return invalid(kIntegrityCheckFailed);
  return {};
}

FileResult<void> flush_folder_where_possible(const std::filesystem::path& folder) {
  auto flushed = file_ops().flush_folder(folder);
  if (!flushed && (flushed.error().code == EINVAL || flushed.error().code == ENOTSUP)) return {};
  return flushed;
}

FileResult<void> create_folders(const std::filesystem::path& folder, bool retried) {
  auto& ops = file_ops();
  // The folders still to be made, innermost first.
  std::vector<std::filesystem::path> missing;
  for (auto at = folder; !at.empty() && at != at.parent_path(); at = at.parent_path()) {
    auto status = ops.status(at);
    if (!status || status->kind != EntryKind::Absent) break;
    missing.push_back(at);
  }
  const auto create = [&] { return ops.create_directories(folder); };
  if (auto created = retried ? with_retry(create) : create(); !created) return created;
  for (auto made = missing.rbegin(); made != missing.rend(); ++made)
    if (auto flushed = flush_folder_where_possible(made->parent_path()); !flushed) return flushed;
  return {};
}

const Result<void>& SourceCheck::outcome() const {
  std::call_once(once_, [this] {
    outcome_ = check_integrity(source_);
    source_ = sqlite::Connection();
  });
  return outcome_;
}

Result<void> copy_to_location(const std::filesystem::path& snapshot, const SourceCheck& snapshot_check,
                              const std::filesystem::path& destination) {
  const auto folder = destination.parent_path();
  if (folder.empty() || destination.filename().empty()) return invalid("Invalid copy destination");
  auto& ops = file_ops();
  if (auto created = create_folders(folder, true); !created)
    return fail(created.error().app_error(fmt::format("Cannot create copy folder {}", folder.string())));

  const auto temporary = folder / (".zarn-" + unique_temp_suffix() + ".tmp");
  auto outcome = [&]() -> Result<void> {
    if (auto copied = with_retry([&] { return ops.copy_file(snapshot, temporary); }); !copied)
      return fail(copied.error().app_error(fmt::format("Cannot write temporary copy in {}", folder.string())));
    // The flush waits for the disk and the comparison for the reading, so they run side by side; the copy
    // takes the destination's place only once both have succeeded, and a failed flush is told first.
    auto flushed_and_checked = side_by_side(2, [&](std::size_t step) -> Result<void> {
      if (step == 1) return holds_the_same_bytes(temporary, snapshot);
      if (auto flushed = ops.flush_file(temporary); !flushed) return fail(flushed.error().app_error());
      return {};
    });
    for (auto& outcome : flushed_and_checked) ORVO_CHECK(std::move(outcome));
    ORVO_CHECK(snapshot_check.outcome());
    if (auto replaced = replace_with_retry(temporary, destination); !replaced)
      return fail(replaced.error().app_error(fmt::format("Cannot replace {}", destination.string())));
    // The rename has happened: the new copy is whole, but until its folder is flushed a power cut can lose it.
    if (auto flushed = flush_folder_where_possible(folder); !flushed)
      return fail(flushed.error().app_error(fmt::format(
          "The new copy is in place at {}, but its folder could not be flushed, so it may not survive a power cut",
          destination.string())));
    return {};
  }();
  // After a successful rename this removes only stray companions.
  remove_temp_database(temporary);
  return outcome;
}

FileResult<void> replace_with_retry(const std::filesystem::path& temporary, const std::filesystem::path& destination) {
  auto& ops = file_ops();
  return with_retry([&] { return ops.rename_replacing(temporary, destination); });
}

void remove_temp_database(const std::filesystem::path& path) {
  auto& ops = file_ops();
  (void)ops.remove_file(path);
  (void)ops.remove_file(path.string() + "-wal");
  (void)ops.remove_file(path.string() + "-shm");
}

void remove_stale_temporaries(const std::filesystem::path& folder) {
  auto& ops = file_ops();
  auto names = ops.list_folder(folder);
  if (!names) return;
  const auto now = std::chrono::system_clock::now();
  for (const auto& name : *names) {
    if (!is_temporary_name(name)) continue;
    const auto file = folder / name;
    // A link named like a temporary file is not one of ours.
    auto status = ops.symlink_status(file);
    if (!status || status->kind != EntryKind::RegularFile) continue;
    const auto modified = std::chrono::system_clock::from_time_t(status->modified.tv_sec) +
                          std::chrono::nanoseconds(status->modified.tv_nsec);
    if (now - modified > kStaleTemporaryAge) (void)ops.remove_file(file);
  }
}

}  // namespace orvo::data_safety
