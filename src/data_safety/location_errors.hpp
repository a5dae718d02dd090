#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace orvo::data_safety {

// The error text of each location's last failed save, by the location's text as listed. In memory only:
// a new process starts with none.
class LocationErrors {
 public:
  void record(const std::string& location, std::string error);
  void clear(const std::string& location);
  std::optional<std::string> find(const std::string& location) const;

 private:
  mutable std::mutex mutex_;
  std::map<std::string, std::string> errors_;
};

LocationErrors& location_errors();

}  // namespace orvo::data_safety
