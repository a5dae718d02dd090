#pragma once

#include <filesystem>
#include <string>

#include "core/app_error.hpp"

namespace orvo::data_safety {

// A name part that no other temporary file of this process shares: the local time to the nanosecond
// ("%Y-%m-%d_%H-%M-%S-%f"), a hyphen and a process-wide counter.
std::string unique_temp_suffix();

// A consistent, verified copy of the database at `source` into `destination` through SQLite's online
// backup: journal mode DELETE, "PRAGMA quick_check" reporting "ok", flushed to disk. A failed call can leave
// the destination behind; the caller removes it.
Result<void> snapshot_database(const std::filesystem::path& source, const std::filesystem::path& destination);

// Removes a temporary database with its "-wal" and "-shm" companions, ignoring every error.
void remove_temp_database(const std::filesystem::path& path);

}  // namespace orvo::data_safety
