#include "data_safety/restore.hpp"

#include <optional>
#include <string>
#include <vector>

#include "data_safety/copies.hpp"
#include "data_safety/locations.hpp"
#include "data_safety/save.hpp"
#include "data_safety/working_path.hpp"
#include "data_safety/working_snapshot.hpp"
#include "database/schema.hpp"

namespace orvo::data_safety {
namespace {

Result<void> check_business_database(sqlite::Connection& copy) {
  ORVO_TRY(tables, sqlite::query_one(copy,
                                     "SELECT COUNT(*) FROM sqlite_master WHERE type='table' AND "
                                     "name IN ('settings','jobs','customers')",
                                     sqlite::first_i64));
  if (tables != 3) return invalid("This file is not a Orvo business database");
  return {};
}

// Runs the schema and migrations on the copy, as the next connection to the working database would: a file
// they fail on must never become the working database, or every later command would fail.
Result<void> bring_up_to_date(sqlite::Connection& copy) {
  auto applied = [&]() -> Result<void> {
    ORVO_CHECK(copy.execute_batch("PRAGMA foreign_keys = ON;"));
    return database::apply_schema(copy);
  }();
  if (!applied)
    return invalid("This file cannot be restored because its data could not be brought up to date: " +
                   applied.error().display());
  return {};
}

Result<void> overwrite_working_database(sqlite::Connection& copy, const std::filesystem::path& working) {
  ORVO_TRY(target, sqlite::Connection::open(working, sqlite::Connection::kReadWrite));
  // The online backup cannot change the page size of a WAL-mode database; the next connection turns WAL on
  // again. SQLite rolls back an unfinished copy, so the working database then keeps its content.
  ORVO_CHECK(target.execute_batch("PRAGMA journal_mode=DELETE;"));
  return copy_pages(copy, target);
}

// Keeps the current data as a snapshot in the application-data folder `local`, then in every other
// location, all from one copy of the working database. Answers the error text of the secondary safety
// snapshots, if any failed.
Result<std::optional<std::string>> keep_current_data(const std::filesystem::path& working,
                                                     const std::filesystem::path& local,
                                                     const std::vector<std::filesystem::path>& locations) {
  auto current = WorkingSnapshot::take(working);
  auto kept = current ? current->save_to({local}, true) : fail(current.error());
  if (!kept)
    return invalid("Restore cancelled: the local safety backup could not be created. " + kept.error().display());
  std::vector<std::filesystem::path> secondary;
  for (const auto& location : locations)
    if (location_key(location.string()) != location_key(local.string())) secondary.push_back(location);
  if (secondary.empty()) return std::nullopt;
  if (auto kept_there = current->save_to(secondary, true); !kept_there) return kept_there.error().display();
  return std::nullopt;
}

// The restore from the verified copy on. Answers the error text of the secondary safety snapshots, if any
// failed.
Result<std::optional<std::string>> restore_through_copy(const std::filesystem::path& source,
                                                        const std::filesystem::path& copy_path,
                                                        const std::filesystem::path& working,
                                                        const std::filesystem::path& local,
                                                        const std::vector<std::filesystem::path>& locations) {
  ORVO_CHECK(snapshot_database(source, copy_path));
  ORVO_TRY(copy, sqlite::Connection::open(copy_path, sqlite::Connection::kReadWrite));
  ORVO_CHECK(check_business_database(copy));
  ORVO_CHECK(bring_up_to_date(copy));
  ORVO_TRY(secondary_failure, keep_current_data(working, local, locations));
  ORVO_CHECK(overwrite_working_database(copy, working));
  return secondary_failure;
}

}  // namespace

Result<void> restore_from_file(const AppHandle& app, const std::filesystem::path& source) {
  auto guard = data_safety_lock().acquire();
  if (!guard) return invalid("Data safety operation is unavailable");
  // A relative name would resolve against whatever folder the program was started in.
  if (!source.is_absolute()) return invalid("Choose the database file to restore by its full path");
  ORVO_TRY(working, working_database_path(app));
  ORVO_TRY(locations, backup_locations(app));
  const auto data_folder = working.parent_path();
  const auto local = data_folder.parent_path();
  if (data_folder.empty() || local.empty() || local == data_folder) return invalid("Invalid working database folder");

  const auto copy_path = data_folder / (".zarn-restore-" + unique_temp_suffix() + ".tmp");
  auto restored = restore_through_copy(source, copy_path, working, local, locations);
  remove_temp_database(copy_path);
  if (!restored) return fail(std::move(restored).error());
  if (*restored)
    app.emit(kWarningEvent, Json("Database restored successfully. The local safety backup was created, but secondary "
                                 "locations need attention:\n" +
                                 **restored));
  return {};
}

}  // namespace orvo::data_safety
