#include "data_safety/snapshots.hpp"

#include <algorithm>
#include <vector>

#include <fmt/format.h>

#include "data_safety/copies.hpp"
#include "data_safety/locations.hpp"
#include "data_safety/retry.hpp"

namespace orvo::data_safety {
namespace {

constexpr std::size_t kSnapshotsKept = 3;

// Judged without following a symbolic link: a link that looks like a snapshot may point anywhere, and
// pruning must never remove anything outside the backup root.
bool is_kind(const std::filesystem::path& path, EntryKind kind) {
  auto status = file_ops().symlink_status(path);
  return status && status->kind == kind;
}

}  // namespace

Result<std::filesystem::path> make_snapshot(const std::filesystem::path& snapshot, const SourceCheck& snapshot_check,
                                            const std::filesystem::path& location, const std::string& timestamp) {
  auto& ops = file_ops();
  const auto backup_root = location / kBackupRootName;
  const auto folder = backup_root / timestamp;
  if (auto created = create_folders(folder, false); !created) return fail(created.error().app_error());
  auto file = folder / kSnapshotFileName;
  if (auto copied = copy_to_location(snapshot, snapshot_check, file); !copied) {
    (void)ops.remove_empty_folder(folder);
    return fail(std::move(copied).error());
  }
  // The new snapshot is durable by now (its file, its folder and the folder's name in the backup root), so
  // no power cut during pruning can leave the location with fewer than three.
  ORVO_CHECK(prune_snapshots(backup_root, timestamp));
  return file;
}

Result<void> prune_snapshots(const std::filesystem::path& backup_root, const std::string& current) {
  auto& ops = file_ops();
  auto names = ops.list_folder(backup_root);
  if (!names) return fail(names.error().app_error());

  std::vector<std::string> candidates;
  bool removed = false;
  for (const auto& name : *names) {
    if (!is_timestamp_text(name)) continue;
    const auto folder = backup_root / name;
    if (!is_kind(folder, EntryKind::Folder)) continue;
    if (is_kind(folder / kSnapshotFileName, EntryKind::RegularFile))
      candidates.push_back(name);
    else {
      // A snapshot that never got its file, perhaps cut short by a crash.
      remove_stale_temporaries(folder);
      removed = ops.remove_empty_folder(folder).has_value() || removed;
    }
  }
  std::sort(candidates.begin(), candidates.end(), std::greater<>());
  if (auto found = std::find(candidates.begin(), candidates.end(), current); found != candidates.end())
    std::rotate(candidates.begin(), found, found + 1);

  for (std::size_t i = kSnapshotsKept; i < candidates.size(); ++i) {
    const auto folder = backup_root / candidates[i];
    if (auto removed = with_retry([&] { return ops.remove_file(folder / kSnapshotFileName); }); !removed)
      return fail(removed.error().app_error(
          fmt::format("Backup was created but the older backup in {} could not be removed", folder.string())));
    removed = true;
    (void)ops.remove_empty_folder(folder);  // a folder that also holds other files stays
  }
  if (!removed) return {};
  if (auto flushed = flush_folder_where_possible(backup_root); !flushed) return fail(flushed.error().app_error());
  return {};
}

}  // namespace orvo::data_safety
