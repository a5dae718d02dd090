/*
 * Registers the reading and saving of settings. Saving checks the submitted pairs before storing
 * them, and the write pattern then runs the data-safety save.
 */
#include "commands/patterns.hpp"
#include "repositories/settings/settings.hpp"

namespace orvo::commands {
namespace {

namespace settings = repositories::settings;

// A failed check returns before the upsert, so none of the submitted pairs is stored and no save
// follows.
Result<void> save_settings(sqlite::Connection& connection, const std::vector<settings::Setting>& pairs) {
  ORVO_CHECK(settings::check_business_gstin(pairs));
  return settings::upsert_settings(connection, pairs);
}

}  // namespace

void register_settings_commands(CommandTable& table) {
  add_read(table, "get_settings", &settings::list_settings);
  add_write(table, "save_settings", &save_settings, {"settings"});
}

}  // namespace orvo::commands
