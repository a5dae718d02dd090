/*
 * Registers the three commands that report on, back up and restore the working data, each handing
 * the real work to the data_safety functions. They use the direct pattern, which neither opens a
 * connection nor saves by itself, so each operation arranges both. Backup first stores the folder
 * list through a short-lived connection and then runs the save, which relies on that connection
 * being closed.
 */
#include "commands/patterns.hpp"
#include "core/text.hpp"
#include "data_safety/restore.hpp"
#include "data_safety/save.hpp"
#include "data_safety/status.hpp"
#include "repositories/settings/settings.hpp"

namespace orvo::commands {
namespace {

// Stores the chosen folders (exactly as sent: the save reads them trimmed and de-duplicated) unless the list
// is empty, then saves with a snapshot in every location.
Result<std::vector<std::string>> backup_database(const AppHandle& app, Database& database,
                                                 const std::vector<std::string>& destinations) {
  // An empty list leaves the stored folders as they are, and the save still runs.
  if (!destinations.empty()) {
    std::string joined = destinations.front();
    // The folders go into one setting, one per line: "/a" and "/b" are stored as "/a\n/b".
    for (std::size_t i = 1; i < destinations.size(); ++i) joined += "\n" + destinations[i];
    // A failure to store the folders returns here, so no save runs with a list the user did not
    // choose. The connection lives only inside this call and is closed before the save below.
    ORVO_CHECK(with_connection(app, database::Access::ReadWrite, [&](sqlite::Connection& connection) {
      return repositories::settings::upsert_settings(connection, {{"backup_paths", joined}});
    }));
  }
  return data_safety::run_data_safety_save(app, database, true);
}

Result<void> restore_database(const AppHandle& app, Database& database, const std::string& source_path) {
  return data_safety::restore_and_save(app, database, text::trimmed(source_path));
}

}  // namespace

void register_data_safety_commands(CommandTable& table) {
  add_direct<>(table, "data_safety_status",
               [](const AppHandle& app, Database&) { return data_safety::data_safety_info(app); });
  // The kind is only recorded in the command's contract; the direct pattern adds no save of its
  // own for it.
  add_direct<std::vector<std::string>>(table, "backup_database", &backup_database, {"destinations"},
                                       CommandKind::Backup);
  add_direct<std::string>(table, "restore_database", &restore_database, {"sourcePath"}, CommandKind::Restore);
}

}  // namespace orvo::commands
