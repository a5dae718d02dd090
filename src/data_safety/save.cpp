#include "data_safety/save.hpp"

namespace orvo::data_safety {

std::atomic<bool>& exit_backup_done() {
  static std::atomic<bool> flag{false};
  return flag;
}

Result<std::vector<std::string>> run_data_safety_save(const AppHandle& app, Database& database, bool snapshot) {
  (void)app;
  (void)database;
  (void)snapshot;
  return std::vector<std::string>{};
}

void save_after_write(const AppHandle& app, Database& database) {
  (void)app;
  (void)database;
  exit_backup_done().store(false);
}

}  // namespace orvo::data_safety
