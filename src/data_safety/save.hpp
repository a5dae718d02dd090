#pragma once

#include <atomic>
#include <expected>
#include <string>
#include <vector>

#include "core/app_error.hpp"
#include "core/app_handle.hpp"
#include "data_safety/poisonable_lock.hpp"

namespace orvo::data_safety {

// The event that tells the page a copy failed; its payload is the message text.
inline constexpr const char* kWarningEvent = "zarn-data-safety-warning";

// True while the close-time save has succeeded and nothing has been saved since; the exit then needs no
// second save.
std::atomic<bool>& exit_backup_done();

// Held by one save or restore for its whole run. Taken before the migration lock and before the lock of
// the location errors, never after them.
PoisonableLock& data_safety_lock();

// Copies the working database to every location (with `snapshot`, also into a new timestamped snapshot
// there, keeping the newest three). One text per location saved, or the error listing failed locations.
Result<std::vector<std::string>> run_data_safety_save(const AppHandle& app, Database& database, bool snapshot);

// A failed save, telling which side failed. On the working database's side the save is unavailable, or the
// working database could not be found, opened or read, so no location was tried and none can help; on the
// locations' side the working database was read and is intact, and only some locations missed their copy.
struct SaveFailure {
  AppError error;
  bool working_database_failed;
};

// `run_data_safety_save`, with the side that failed.
std::expected<std::vector<std::string>, SaveFailure> save_everywhere(const AppHandle& app, bool snapshot);

// Runs after every successful change, once the command's connection is closed. It never fails: a failed
// save reaches the page as the event "zarn-data-safety-warning", and the command replies as it would have.
void save_after_write(const AppHandle& app, Database& database);

}  // namespace orvo::data_safety
