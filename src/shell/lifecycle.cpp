/*
 * Saves before the window closes and before the application ends, and turns each result into
 * whether that step goes on. Both share the exit_backup_done flag: a close that saved sets it, and
 * the exit that follows uses it up instead of saving again.
 */
#include "shell/lifecycle.hpp"

#include <cstdio>
#include <string>

#include "data_safety/save.hpp"

namespace orvo::shell {
namespace {

constexpr const char* kCloseCancelled =
    "Close was cancelled because a backup failed. Your working data is saved. Check the locations and close again. ";
constexpr const char* kExitCancelled =
    "Close was cancelled because a backup failed. Your working data is saved. Check the locations and try closing "
    "again. ";

}  // namespace

bool Lifecycle::on_close_requested() {
  auto saved = data_safety::run_data_safety_save(app_, database_, true);
  // Stored on failure too, so a failed close leaves no earlier mark behind and the next exit makes
  // its own save.
  data_safety::exit_backup_done().store(saved.has_value());
  if (saved) return false;
  app_.emit(data_safety::kWarningEvent, Json(kCloseCancelled + saved.error().display()));
  return true;
}

bool Lifecycle::on_exit_requested(bool window_remains) {
  if (data_safety::exit_backup_done().exchange(false)) return true;
  auto saved = data_safety::run_data_safety_save(app_, database_, true);
  if (saved) return true;
  const std::string error = saved.error().display();
  std::fprintf(stderr, "Automatic backup on exit failed: %s\n", error.c_str());
  std::fflush(stderr);
  if (!window_remains) return true;
  app_.emit(data_safety::kWarningEvent, Json(kExitCancelled + error));
  return false;
}

}  // namespace orvo::shell
