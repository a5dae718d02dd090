#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/app_error.hpp"
#include "core/app_handle.hpp"
#include "core/json.hpp"

namespace orvo::data_safety {

struct LocationStatus {
  std::string location;
  std::string data_file;
  // The mirror's last-write time as RFC 3339 local time; none when there is no copy to read.
  std::optional<std::string> last_saved_at;
  // The error of the location's last failed save, or why no save can succeed there.
  std::optional<std::string> error;
};

struct DataSafetyInfo {
  std::string primary_file;
  std::vector<LocationStatus> locations;
};

void to_json(Json& json, const LocationStatus& status);
void to_json(Json& json, const DataSafetyInfo& info);

// Never fails: what cannot be read is shown as null.
LocationStatus location_status(const std::filesystem::path& location);

// The working database and every location's status, in location order. Takes no data-safety lock: it reads
// only file attributes and the error map.
Result<DataSafetyInfo> data_safety_info(const AppHandle& app);

}  // namespace orvo::data_safety
