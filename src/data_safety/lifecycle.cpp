/*
 * Runs a save with a snapshot at window close and at program exit. The two share the
 * exit_backup_done flag: a close stores whether its save succeeded, and an exit that finds it true
 * skips its own.
 */
#include "data_safety/lifecycle.hpp"

#include <cstdio>
#include <string>

#include "data_safety/save.hpp"

namespace orvo::data_safety {
namespace {

constexpr const char* kCloseCancelled =
    "Close was cancelled because a backup failed. Your working data is saved. Check the locations and close again. ";

void report_exit_failure(const AppError& error) {
  std::fprintf(stderr, "Automatic backup on exit failed: %s\n", error.display().c_str());
  std::fflush(stderr);
}

}  // namespace

bool Lifecycle::on_close_requested() {
  auto saved = save_everywhere(app_, true);
  exit_backup_done().store(saved.has_value());
  if (saved) return false;
  if (saved.error().working_database_failed) {
    report_exit_failure(saved.error().error);
    return false;
  }
  app_.emit(kWarningEvent, Json(kCloseCancelled + saved.error().error.display()));
  return true;
}

void Lifecycle::on_exit_requested() {
  // The exchange also clears the flag, so one good close save excuses only one exit request.
  if (exit_backup_done().exchange(false)) return;
  if (auto saved = run_data_safety_save(app_, database_, true); !saved) report_exit_failure(saved.error());
}

}  // namespace orvo::data_safety
