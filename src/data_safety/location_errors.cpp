/*
 * Keeps one error text per location in a mutex-guarded map that the whole process shares through
 * location_errors().
 */
#include "data_safety/location_errors.hpp"

namespace orvo::data_safety {

void LocationErrors::record(const std::string& location, std::string error) {
  std::lock_guard lock(mutex_);
  errors_.insert_or_assign(location, std::move(error));
}

void LocationErrors::clear(const std::string& location) {
  std::lock_guard lock(mutex_);
  errors_.erase(location);
}

std::optional<std::string> LocationErrors::find(const std::string& location) const {
  std::lock_guard lock(mutex_);
  auto found = errors_.find(location);
  if (found == errors_.end()) return std::nullopt;
  // Copied while the lock is held, so the caller's text survives a later record or clear.
  return found->second;
}

LocationErrors& location_errors() {
  static LocationErrors errors;
  return errors;
}

}  // namespace orvo::data_safety
