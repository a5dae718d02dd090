#pragma once

#include <filesystem>
#include <string>

#include "core/app_error.hpp"
#include "data_safety/copies.hpp"

namespace orvo::data_safety {

// Makes `<location>/zarn_backup/<timestamp>/zarn_backup.db` from the save's snapshot, then prunes the
// location's snapshots to the newest three. Returns the snapshot file's path.
Result<std::filesystem::path> make_snapshot(const std::filesystem::path& snapshot, const SourceCheck& snapshot_check,
                                            const std::filesystem::path& location, const std::string& timestamp);

// Keeps the newest three snapshot folders of the backup root (by name, newest first) and deletes the
// snapshot files of the others. The folder `current` (this save's snapshot) is never pruned and counts as
// the newest, whatever its name says: a clock set back must not cost the copy just made. Entries whose
// names are not timestamp texts are never touched, nor are symbolic links, wherever they point.
Result<void> prune_snapshots(const std::filesystem::path& backup_root, const std::string& current);

}  // namespace orvo::data_safety
