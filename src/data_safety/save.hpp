#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "core/app_error.hpp"
#include "core/app_handle.hpp"

namespace orvo::data_safety {

// True while the close-time save has succeeded and nothing has been saved since; the exit then needs no
// second save.
std::atomic<bool>& exit_backup_done();

// Copies the working database to every location (with `snapshot`, also into a new timestamped snapshot
// there, keeping the newest three). One text per location saved, or the error listing failed locations.
Result<std::vector<std::string>> run_data_safety_save(const AppHandle& app, Database& database, bool snapshot);

// Runs after every successful change, once the command's connection is closed. It never fails: a failed
// save reaches the page as the event "zarn-data-safety-warning", and the command replies as it would have.
void save_after_write(const AppHandle& app, Database& database);

}  // namespace orvo::data_safety
