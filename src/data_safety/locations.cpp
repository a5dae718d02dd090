/*
 * Builds the list of folders that data safety copies to, with the application-data folder first
 * and the folders of the setting after it in their listed order. Repeats are dropped in two
 * passes: by text key, which needs no disk, then by device and inode, which finds different texts
 * for one folder.
 */
#include "data_safety/locations.hpp"

#include <algorithm>
#include <set>
#include <string_view>
#include <utility>

#include "core/text.hpp"
#include "data_safety/file_ops.hpp"
#include "data_safety/working_path.hpp"

namespace orvo::data_safety {
namespace {

using FolderIdentity = std::pair<dev_t, ino_t>;

// The device and inode of an existing folder, so that two texts naming one folder (through a symbolic link,
// "/./" or a doubled "/") count once.
std::optional<FolderIdentity> folder_identity(const std::filesystem::path& folder) {
  if (!folder.is_absolute()) return std::nullopt;
  auto status = file_ops().status(folder);
  if (!status || status->kind != EntryKind::Folder) return std::nullopt;
  return FolderIdentity{status->device, status->inode};
}

Result<std::string> read_backup_paths(const AppHandle& app) {
  ORVO_TRY(connection, open_working_database(app, database::Access::QueryOnly));
  // The inner SELECT yields NULL when the key has no row, so COALESCE turns a missing setting into
  // an empty text and the query still returns one row.
  return sqlite::query_one(connection, "SELECT COALESCE((SELECT value FROM settings WHERE key='backup_paths'),'')",
                           sqlite::first_text);
}

}  // namespace

std::filesystem::path mirror_path(const std::filesystem::path& location) {
  return location / kDataFolderName / kWorkingDatabaseName;
}

// "/mnt/a//" becomes "/mnt/a", while "/" keeps its single character.
std::string location_key(const std::string& folder) {
  std::string key = folder;
  while (key.size() > 1 && key.back() == '/') key.pop_back();
  return key;
}

std::optional<AppError> location_problem(const std::filesystem::path& location) {
  if (location.is_absolute()) return std::nullopt;
  return AppError::invalid_request("Backup folder must be an absolute path starting with /");
}

Result<std::vector<std::filesystem::path>> backup_locations(const AppHandle& app) {
  const auto& app_data = app.app_data_dir();
  if (!app_data) return fail(AppError::app_data_unavailable());
  ORVO_TRY(setting, read_backup_paths(app));

  std::vector<std::filesystem::path> locations{*app_data};
  std::set<std::string> seen_keys{location_key(app_data->string())};
  std::set<FolderIdentity> seen_folders;
  if (auto identity = folder_identity(*app_data)) seen_folders.insert(*identity);

  // One folder a line; trimming also drops the "\r" of a "\r\n" line end.
  for (std::size_t start = 0; start <= setting.size();) {
    // The last line may lack a "\n"; min then ends it at the text's size. For "/a\n/b" the ends
    // are 2 and 5, and start becomes 6, which stops the loop.
    const auto end = std::min(setting.find('\n', start), setting.size());
    const std::string folder = text::trimmed(std::string_view(setting).substr(start, end - start));
    start = end + 1;
    if (folder.empty() || !seen_keys.insert(location_key(folder)).second) continue;
    const auto identity = folder_identity(folder);
    // A folder without an identity, such as one on an unplugged disk, stays in the list, as it
    // cannot be shown to be a repeat.
    if (!identity || seen_folders.insert(*identity).second) locations.emplace_back(folder);
  }
  return locations;
}

}  // namespace orvo::data_safety
