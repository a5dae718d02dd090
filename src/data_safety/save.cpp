#include "data_safety/save.hpp"

#include <chrono>

#include "data_safety/copies.hpp"
#include "data_safety/location_errors.hpp"
#include "data_safety/locations.hpp"
#include "data_safety/snapshots.hpp"
#include "data_safety/working_path.hpp"

namespace orvo::data_safety {
namespace {

// One location: its mirror (unless that is the working database itself), then with a timestamp its snapshot.
// Returns the path of the newest file written there.
Result<std::filesystem::path> save_location(const std::filesystem::path& snapshot, const std::filesystem::path& working,
                                            const std::filesystem::path& location, const std::string* timestamp) {
  if (auto problem = location_problem(location)) return fail(std::move(*problem));
  const auto mirror = mirror_path(location);
  if (mirror != working) {
    remove_stale_temporaries(mirror.parent_path());
    ORVO_CHECK(copy_to_location(snapshot, mirror));
  }
  if (!timestamp) return mirror;
  return make_snapshot(snapshot, location, *timestamp);
}

std::string join_lines(const std::vector<std::string>& lines) {
  std::string joined;
  for (const auto& line : lines) {
    if (!joined.empty()) joined += '\n';
    joined += line;
  }
  return joined;
}

}  // namespace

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
  remove_stale_temporaries(working.parent_path());
  // One consistent copy of the working database serves every location. It is removed at the end, so it is
  // not flushed: each copy made from it is.
  const auto snapshot = working.parent_path() / (".zarn-snapshot-" + unique_temp_suffix() + ".tmp");
  if (auto taken = temporary_snapshot(working, snapshot); !taken) {
    remove_temp_database(snapshot);
    return fail(std::move(taken).error());
  }
  const std::string timestamp = timestamp_text(std::chrono::system_clock::now());

  std::vector<std::string> saved;
  std::vector<std::string> failures;
  for (const auto& location : locations) {
    const std::string name = location.string();
    auto outcome = save_location(snapshot, working, location, with_snapshot ? &timestamp : nullptr);
    if (outcome) {
      saved.push_back(outcome->string());
      location_errors().clear(name);
    } else {
      std::string error = outcome.error().display();
      failures.push_back(name + ": " + error);
      location_errors().record(name, std::move(error));
    }
  }
  remove_temp_database(snapshot);
  if (failures.empty()) return saved;
  return invalid("The working database is saved. Some data safety locations failed:\n" + join_lines(failures));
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
