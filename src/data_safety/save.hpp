#pragma once

#include <atomic>

#include "core/app_handle.hpp"

namespace orvo::data_safety {

// True while the close-time save has succeeded and nothing has been saved since; the exit then needs no
// second save.
std::atomic<bool>& exit_backup_done();

// Runs after every successful change, once the command's connection is closed. It never fails: a failed
// save reaches the page as the event "zarn-data-safety-warning", and the command replies as it would have.
void save_after_write(const AppHandle& app, Database& database);

}  // namespace orvo::data_safety
