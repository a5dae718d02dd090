#include "data_safety/save.hpp"

namespace orvo::data_safety {

std::atomic<bool>& exit_backup_done() {
  static std::atomic<bool> flag{false};
  return flag;
}

void save_after_write(const AppHandle& app, Database& database) {
  (void)app;
  (void)database;
  exit_backup_done().store(false);
}

}  // namespace orvo::data_safety
