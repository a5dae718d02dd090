#pragma once

#include <filesystem>

#include "core/app_error.hpp"
#include "core/app_handle.hpp"

namespace orvo::data_safety {

// Replaces the working database with the database file at `source`, in an order that keeps the current data
// recoverable: the file must be a regular file, is copied and verified, must be a business database of this
// system, and is brought up to the current schema on that copy; the current data is then kept as a snapshot
// in the application-data folder (the restore is cancelled when that fails) and in every other location, and
// only then is the working database overwritten through SQLite's online backup. When only the other
// locations failed it emits the warning event and still succeeds.
Result<void> restore_from_file(const AppHandle& app, const std::filesystem::path& source);

}  // namespace orvo::data_safety
