#pragma once

// Every database copy that data safety makes passes through these few operations, so that a copy is
// either complete and verified or absent.

#include <chrono>
#include <filesystem>
#include <mutex>
#include <utility>

#include "core/app_error.hpp"
#include "data_safety/file_ops.hpp"
#include "data_safety/timestamps.hpp"
#include "database/sqlite.hpp"

namespace orvo::data_safety {

// A consistent, verified copy of the database at `source` into `destination` through SQLite's online
// backup: journal mode DELETE, "PRAGMA quick_check" reporting "ok", flushed to disk. A failed call can leave
// the destination behind; the caller removes it.
Result<void> snapshot_database(const std::filesystem::path& source, const std::filesystem::path& destination);
// The same copy from a source connection already open (read-only).
Result<void> snapshot_database(sqlite::Connection& source, const std::filesystem::path& destination);

// The same copy from a source connection, neither verified nor flushed: for a temporary copy that is only read
// and then removed (the save's one snapshot of the working database), whose source is checked beside the
// copies made from it (see SourceCheck). Every file a save leaves at a final name is flushed itself.
Result<void> temporary_snapshot(sqlite::Connection& source, const std::filesystem::path& destination);

// The online backup of one open database into another, 256 pages a step. Between steps it pauses 10 ms where
// that lets other programs at the source: a source in a rollback-journal mode, whose readers hold writers
// off, or a step that found the source busy or locked. A WAL-mode source (the working database) holds no
// writer off, and a source its caller holds in a read transaction lets no one in between steps, so they are
// copied without pauses. A source that stays busy or locked is waited for, but not for longer than the
// busy-wait limit in all.
Result<void> copy_pages(sqlite::Connection& source, sqlite::Connection& destination);

// "PRAGMA quick_check" on the database file at the path, or on an open connection, must answer "ok".
Result<void> check_integrity(const std::filesystem::path& path);
Result<void> check_integrity(sqlite::Connection& database);

// The integrity check of a save's source: the state of the working database that its copies are made of, held
// by a connection in a read transaction. It runs once, by whichever thread first asks for its outcome (a save
// asks on a thread of its own as soon as it holds that state, so that the check runs beside the copying);
// others asking meanwhile wait for that run. The connection is closed once it has run. No copy takes its
// final name before the source has passed.
class SourceCheck {
 public:
  explicit SourceCheck(sqlite::Connection source) : source_(std::move(source)) {}
  SourceCheck(const SourceCheck&) = delete;
  SourceCheck& operator=(const SourceCheck&) = delete;

  const Result<void>& outcome() const;

 private:
  mutable sqlite::Connection source_;
  mutable std::once_flag once_;
  mutable Result<void> outcome_;
};

// Puts a copy of the snapshot file at `destination`: through a temporary file in the destination's folder
// that is flushed and read back to hold the snapshot's bytes, every one, and renamed over the destination
// only once the snapshot's source has passed its check, so the destination holds either its previous content
// or the whole new copy of a sound snapshot. The byte comparison carries the source's check over to the copy,
// and refuses a copy damaged on its way even where its own quick_check would see nothing (a changed byte in
// a stored text).
Result<void> copy_to_location(const std::filesystem::path& snapshot, const SourceCheck& snapshot_check,
                              const std::filesystem::path& destination);

// Creates the folder with every missing ancestor, then flushes the folder that holds each one it made, so
// that no copy reported inside it can lose its path to a power cut. With `retried`, the creation rides out
// short busy spells under the retry schedule.
FileResult<void> create_folders(const std::filesystem::path& folder, bool retried);

// Writes a folder's entries to the disk. Some file systems (network shares among them) cannot flush a folder
// at all; there it counts as done.
FileResult<void> flush_folder_where_possible(const std::filesystem::path& folder);

// Renames `temporary` over `destination`, riding out short busy or locked errors. Follow it with a flush of
// the folder, so that the new name survives a power cut.
FileResult<void> replace_with_retry(const std::filesystem::path& temporary, const std::filesystem::path& destination);

// Removes a temporary database with its "-wal" and "-shm" companions, ignoring every error.
void remove_temp_database(const std::filesystem::path& path);

// Removes the temporary files (".zarn-*.tmp" and their companions) that a save or restore cut short by a
// crash or power cut left in the folder, so they never fill a disk. Only files older than a quarter of an
// hour count as left over: no save or restore takes that long without touching its file. Every error is
// ignored.
void remove_stale_temporaries(const std::filesystem::path& folder);

// How long in all a copy waits for a source database that another program keeps busy (30 seconds unless a
// test shortens it).
std::chrono::milliseconds busy_wait_limit();
void set_busy_wait_limit(std::chrono::milliseconds limit);

}  // namespace orvo::data_safety
