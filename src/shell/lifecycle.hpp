#pragma once

#include "core/app_handle.hpp"

namespace orvo::shell {

// The two last-chance saves: when the user closes the window and when the application is asked to exit.
// Both run on the main thread and save with a snapshot.
class Lifecycle {
 public:
  Lifecycle(const AppHandle& app, Database& database) : app_(app), database_(database) {}

  // True when the close must be cancelled: the save failed, and the page has been told why.
  bool on_close_requested();

  // True when the exit may proceed. A failed save is written to standard error; while a window remains the
  // exit is prevented and the page told, without one the exit proceeds, as nobody could see the warning.
  bool on_exit_requested(bool window_remains);

 private:
  const AppHandle& app_;
  Database& database_;
};

}  // namespace orvo::shell
