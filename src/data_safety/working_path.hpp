#pragma once

#include <filesystem>

#include "core/app_error.hpp"
#include "core/app_handle.hpp"
#include "data_safety/poisonable_lock.hpp"
#include "database/connection.hpp"

namespace orvo::data_safety {

inline constexpr const char* kDataFolderName = "zarn_data";
inline constexpr const char* kWorkingDatabaseName = "zarn.db";
inline constexpr const char* kLegacyDatabaseName = "service_centre_production_v5.db";

// Serialises path resolution, folder creation and the one-time legacy copy. Always taken after the
// data-safety lock when both are held.
PoisonableLock& migration_lock();

// The full path of the working database "zarn_data/zarn.db" in the application-data folder. Creates the data
// folder, and when the working database is absent but the database of the earlier release lies in the
// application-data folder, copies that once, verified, into place (leaving the old file as it was).
Result<std::filesystem::path> working_database_path(const AppHandle& app);

// A new connection to the working database at that path (`database::open_connection`), writing or only
// reading once the schema is up to date. Each command opens its own and drops it before it answers.
Result<sqlite::Connection> open_working_database(const AppHandle& app, database::Access access);

}  // namespace orvo::data_safety
