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
  if (copied) copied = file_ops().rename_no_replace(temporary, working);
  if (!copied) remove_temp_database(temporary);
  return copied;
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

  auto& ops = file_ops();
  const auto data_folder = *app_data / kDataFolderName;
  const auto working = data_folder / kWorkingDatabaseName;
  ORVO_CHECK(ops.create_directories(data_folder));
  ORVO_TRY(working_state, ops.entry_state(working));
  if (working_state == EntryState::Present) return working;

  const auto legacy = *app_data / kLegacyDatabaseName;
  ORVO_TRY(legacy_state, ops.entry_state(legacy));
  if (legacy_state == EntryState::Absent) return working;
  if (auto copied = copy_legacy_database(legacy, data_folder, working); !copied) {
    // Another program may have put a working database in place meanwhile; that one is used as it is.
    auto now = ops.entry_state(working);
    if (!now || *now != EntryState::Present) return fail(std::move(copied).error());
  }
  return working;
}

}  // namespace orvo::data_safety
