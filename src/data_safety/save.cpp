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

Result<std::vector<std::string>> save_to_locations(const std::filesystem::path& working,
                                                   const std::vector<std::filesystem::path>& locations,
                                                   bool with_snapshot) {
  ORVO_TRY(current, WorkingSnapshot::take(working));
  return current.save_to(locations, with_snapshot);
}

Result<std::vector<std::string>> run_data_safety_save(const AppHandle& app, Database&, bool snapshot) {
  auto guard = data_safety_lock().acquire();
  if (!guard) return invalid("Data safety operation is unavailable");
  ORVO_TRY(working, working_database_path(app));
  ORVO_TRY(locations, backup_locations(app));
  return save_to_locations(working, locations, snapshot);
}

void save_after_write(const AppHandle& app, Database& database) {
  exit_backup_done().exchange(false);
  if (auto saved = run_data_safety_save(app, database, false); !saved)
    app.emit(kWarningEvent, Json(saved.error().display()));
}

}  // namespace orvo::data_safety
