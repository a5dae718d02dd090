#pragma once

// Where data safety keeps its copies. Each location is a folder holding
//   zarn_data/zarn.db                          the mirror: the latest full copy of the working database
//   zarn_backup/<timestamp>/zarn_backup.db     snapshots made when the window closes or the program exits
// The first location is the application-data folder, whose mirror is the working database itself.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/app_error.hpp"
#include "core/app_handle.hpp"

namespace orvo::data_safety {

inline constexpr const char* kBackupRootName = "zarn_backup";
inline constexpr const char* kSnapshotFileName = "zarn_backup.db";

std::filesystem::path mirror_path(const std::filesystem::path& location);

// The application-data folder, then every folder of the setting `backup_paths` (one per line, trimmed, blank
// lines skipped) that names no folder already listed. Reads the setting through a connection of its own.
Result<std::vector<std::filesystem::path>> backup_locations(const AppHandle& app);

// Two folder texts name one location when they are equal once trailing "/" are removed. Compared with case:
// Linux folders that differ only in letter case are different folders.
std::string location_key(const std::string& folder);

// Why no copy can be made at a location whatever the disks hold: a folder that is not an absolute path
// (such as "D:\Backup" from a database kept on Windows) would resolve against whatever folder the program
// was started in.
std::optional<AppError> location_problem(const std::filesystem::path& location);

}  // namespace orvo::data_safety
