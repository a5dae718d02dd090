#pragma once

#include "core/app_handle.hpp"

namespace orvo::data_safety {

// The two last-chance saves: when the user closes the window and when the program is asked to exit. Both
// save with a snapshot and run where commands run, after every command sent before them.
class Lifecycle {
 public:
  Lifecycle(const AppHandle& app, Database& database) : app_(app), database_(database) {}

  // True when the close must be cancelled: some location failed, the page has been told why, and closing
  // again retries. When the working database itself failed no location can help, so the window closes
  // with the failure on standard error. A close that is not cancelled ends the program with no exit save
  // after it: after a good close none is needed, after a failed working database it would fail again.
  bool on_close_requested();

  // The exit the system asks for (a logout, a shutdown, a terminal): the save runs unless the close-time
  // save succeeded and nothing changed since, and a failure is written to standard error. The exit always
  // proceeds, since whoever asked follows a refusal with a kill.
  void on_exit_requested();

 private:
  const AppHandle& app_;
  Database& database_;
};

}  // namespace orvo::data_safety
