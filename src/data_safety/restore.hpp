#pragma once

#include <filesystem>

#include "core/app_error.hpp"
#include "core/app_handle.hpp"
#include "database/sqlite.hpp"

namespace orvo::data_safety {

// Replaces the working database with the database file at `source`, in an order that keeps the current data
// recoverable: the file must be a regular file, is copied and verified, must be a business database of this
// system, and is brought up to the current schema on that copy; the current data is then kept as a snapshot
// in the application-data folder (the restore is cancelled when that fails) and in every other location, and
// only then is the working database overwritten through SQLite's online backup. When only the other
// locations failed it emits the warning event and still succeeds.
Result<void> restore_from_file(const AppHandle& app, const std::filesystem::path& source);

// The restore's own connection to the working database, into which the chosen data is copied: a rollback
// journal, and synchronous EXTRA so that the folder is flushed as soon as a commit has removed the journal.
// With FULL alone a power cut could bring the removed journal back after the restore had answered, and it
// would then be rolled back onto the new data.
Result<sqlite::Connection> open_working_for_restore(const std::filesystem::path& working);

}  // namespace orvo::data_safety
