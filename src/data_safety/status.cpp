/*
 * Builds the page's report on the working database and its backup locations. The paths are
 * resolved first, and a failure there ends the whole report. After that, trouble with one location
 * only fills that location's own entry, and the rest are still listed.
 */
#include "data_safety/status.hpp"

#include "data_safety/file_ops.hpp"
#include "data_safety/location_errors.hpp"
#include "data_safety/locations.hpp"
#include "data_safety/timestamps.hpp"
#include "data_safety/working_path.hpp"

namespace orvo::data_safety {
namespace {

Json optional_text(const std::optional<std::string>& text) { return text ? Json(*text) : Json(nullptr); }

}  // namespace

void to_json(Json& json, const LocationStatus& status) {
  json = Json{{"location", status.location},
              {"dataFile", status.data_file},
              {"lastSavedAt", optional_text(status.last_saved_at)},
              {"error", optional_text(status.error)}};
}

void to_json(Json& json, const DataSafetyInfo& info) {
  json = Json{{"primaryFile", info.primary_file}, {"locations", info.locations}};
}

LocationStatus location_status(const std::filesystem::path& location) {
  const auto mirror = mirror_path(location);
  // The recorded save error is read first, so it takes precedence over the location problem
  // checked next.
  LocationStatus status{location.string(), mirror.string(), std::nullopt, location_errors().find(location.string())};
  if (auto problem = location_problem(location)) {
    // Never looked up: a relative path would name a file under the program's current folder.
    if (!status.error) status.error = problem->display();
    return status;
  }
  // A folder or other entry under the mirror's name leaves the time null. An older copy can show
  // its time beside the error of a later failed save.
  if (auto file = file_ops().status(mirror); file && file->kind == EntryKind::RegularFile)
    status.last_saved_at = rfc3339_local(file->modified);
  return status;
}

Result<DataSafetyInfo> data_safety_info(const AppHandle& app) {
  // Not a pure read: this waits for the migration lock and may create the data folder or copy the
  // legacy database.
  ORVO_TRY(working, working_database_path(app));
  ORVO_TRY(locations, backup_locations(app));
  DataSafetyInfo info{working.string(), {}};
  for (const auto& location : locations) info.locations.push_back(location_status(location));
  return info;
}

}  // namespace orvo::data_safety
