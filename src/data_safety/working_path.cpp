#include "data_safety/working_path.hpp"

#include "data_safety/copies.hpp"
#include "data_safety/file_ops.hpp"

namespace orvo::data_safety {
namespace {

Result<void> copy_legacy_database(const std::filesystem::path& legacy, const std::filesystem::path& data_folder,
                                  const std::filesystem::path& working) {
  const auto temporary = data_folder / (".zarn-migrate-" + unique_temp_suffix() + ".tmp");
  auto copied = snapshot_database(legacy, temporary);
  // A working database that appeared meanwhile is never replaced: it may already hold new records.
  if (copied)
    if (auto renamed = file_ops().rename_no_replace(temporary, working); !renamed)
      copied = fail(renamed.error().app_error());
  if (!copied) remove_temp_database(temporary);
  return copied;
}

// Whether the file system reports an entry at the path; a failure to read its metadata is an error.
Result<bool> present(const std::filesystem::path& path) {
  auto status = file_ops().status(path);
  if (!status) return fail(status.error().app_error());
  return status->kind != EntryKind::Absent;
}

}  // namespace

PoisonableLock& migration_lock() {
  static PoisonableLock lock;
  return lock;
}

Result<std::filesystem::path> working_database_path(const AppHandle& app) {
  const auto& app_data = app.app_data_dir();
  if (!app_data) return fail(AppError::app_data_unavailable());
  auto guard = migration_lock().acquire();
  if (!guard) return invalid("Database migration is unavailable");

  const auto data_folder = *app_data / kDataFolderName;
  auto working = data_folder / kWorkingDatabaseName;
  // Made durable at once: the working database is created inside it and must not vanish with its folder.
  if (auto created = create_folders(data_folder, false); !created) return fail(created.error().app_error());
  ORVO_TRY(working_present, present(working));
  if (working_present) return working;

  const auto legacy = *app_data / kLegacyDatabaseName;
  ORVO_TRY(legacy_present, present(legacy));
  if (!legacy_present) return working;
  if (auto copied = copy_legacy_database(legacy, data_folder, working); !copied) {
    // Another program may have put a working database in place meanwhile; that one is used as it is.
    auto now = present(working);
    if (!now || !*now) return fail(std::move(copied).error());
  }
  return working;
}

Result<sqlite::Connection> open_working_database(const AppHandle& app, database::Access access) {
  ORVO_TRY(path, working_database_path(app));
  return database::open_connection(path, access);
}

}  // namespace orvo::data_safety
