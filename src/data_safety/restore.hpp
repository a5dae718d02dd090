#pragma once

#include <filesystem>

#include "core/app_error.hpp"
#include "core/app_handle.hpp"
#include "database/sqlite.hpp"

namespace orvo::data_safety {

// The `restore_database` command: replaces the working database with the database file at `source`, keeping
// the current data recoverable first (a snapshot in the application-data folder, without which nothing is
// restored, and one in every other location), then spreads the restored data to every location as the save
// after a change does. Warnings (secondary locations that failed, a disk error once the restored data was in
// place) reach the page as the event "zarn-data-safety-warning" and the status, and the restore succeeds.
Result<void> restore_and_save(const AppHandle& app, Database& database, const std::filesystem::path& source);

// The restore's own connection to the working database, into which the chosen data is copied: a rollback
// journal, and synchronous EXTRA so that the folder is flushed as soon as a commit has removed the journal.
// With FULL alone a power cut could bring the removed journal back after the restore had answered, and it
// would then be rolled back onto the new data.
Result<sqlite::Connection> open_working_for_restore(const std::filesystem::path& working);

}  // namespace orvo::data_safety
