/*
 * Takes one snapshot of the working database under the data-safety lock and copies it to the
 * locations, flagging whether a failure came before that copying began. The command form drops the
 * flag. The form run after a change turns a failure into an event instead of returning it.
 */
#include "data_safety/save.hpp"

#include "data_safety/locations.hpp"
#include "data_safety/working_path.hpp"
#include "data_safety/working_snapshot.hpp"

namespace orvo::data_safety {

std::atomic<bool>& exit_backup_done() {
  static std::atomic<bool> flag{false};
  return flag;
}

PoisonableLock& data_safety_lock() {
  static PoisonableLock lock;
  return lock;
}

std::expected<std::vector<std::string>, SaveFailure> save_everywhere(const AppHandle& app, bool snapshot) {
  const auto working_failed = [](AppError error) { return std::unexpected(SaveFailure{std::move(error), true}); };
  // Held until return. The snapshot, declared later, is destroyed first, so its temporary file is
  // gone before another save or restore can start.
  auto guard = data_safety_lock().acquire();
  if (!guard) return working_failed(AppError::invalid_request("Data safety operation is unavailable"));
  auto working = working_database_path(app);
  if (!working) return working_failed(std::move(working).error());
  auto locations = backup_locations(app);
  if (!locations) return working_failed(std::move(locations).error());
  auto current = WorkingSnapshot::take(*working);
  if (!current) return working_failed(std::move(current).error());
  auto saved = current->save_to(*locations, snapshot);
  if (!saved) return std::unexpected(SaveFailure{std::move(saved).error(), false});
  return std::move(*saved);
}

Result<std::vector<std::string>> run_data_safety_save(const AppHandle& app, Database&, bool snapshot) {
  auto saved = save_everywhere(app, snapshot);
  if (!saved) return fail(std::move(saved).error().error);
  return std::move(*saved);
}

void save_after_write(const AppHandle& app, Database& database) {
  // Cleared before the save and left false even if that succeeds, so the exit still makes its own
  // save after this change.
  exit_backup_done().exchange(false);
  if (auto saved = run_data_safety_save(app, database, false); !saved)
    app.emit(kWarningEvent, Json(saved.error().display()));
}

}  // namespace orvo::data_safety
