/*
 * Registers the commands that reach the desktop (file pickers, CSV export, PDF creation, link
 * opening) and the one that clears the business data. The desktop commands only pass their
 * arguments to the platform functions. Clearing uses the direct pattern too, so that it can test
 * the typed confirmation first, and therefore opens its connection and triggers the save itself.
 */
#include "commands/patterns.hpp"
#include "core/text.hpp"
#include "platform/links.hpp"
#include "platform/pdf.hpp"
#include "platform/pickers.hpp"
#include "repositories/business_data/business_data.hpp"

namespace orvo::commands {
namespace {

// The confirmation is tested before the database is opened, so a wrong one neither touches nor saves it.
Result<void> clear_business_data(const AppHandle& app, Database& database, const std::string& confirmation) {
  // Surrounding white space is ignored but case is not: " CLEAR " passes and "clear" is refused.
  if (text::trim(confirmation) != "CLEAR") return invalid("Type CLEAR to confirm");
  auto cleared = with_connection(app, database::Access::ReadWrite, &repositories::business_data::clear_business_data);
  // The connection is already closed here, as the save requires. A failed clearing skips the save,
  // and the reply carries the clearing's own result either way.
  if (cleared) data_safety::save_after_write(app, database);
  return cleared;
}

}  // namespace

// The Dialog kind is what makes shows_modal_dialog answer true, so a command that waits in its own
// dialog must be registered with it. The empty key lists are written out only to reach that last
// parameter.
void register_platform_commands(CommandTable& table) {
  // The desktop integrations need neither the database nor the application handle, and save nothing.
  add_direct(
      table, "browse_backup_file", [](const AppHandle&, Database&) { return platform::browse_backup_file(); }, {},
      CommandKind::Dialog);
  add_direct(
      table, "browse_backup_folder", [](const AppHandle&, Database&) { return platform::browse_backup_folder(); }, {},
      CommandKind::Dialog);
  // The argument types are spelled out because they cannot be deduced from a lambda; they must
  // agree with its parameters and with the order of the keys.
  add_direct<std::string, std::string>(
      table, "export_csv",
      [](const AppHandle&, Database&, const std::string& filename, const std::string& content) {
        return platform::export_csv(filename, content);
      },
      {"filename", "content"}, CommandKind::Dialog);
  add_direct<std::string, std::string>(
      table, "create_whatsapp_pdf",
      [](const AppHandle&, Database&, const std::string& filename, const std::string& html) {
        return platform::create_whatsapp_pdf(filename, html);
      },
      {"filename", "html"});
  add_direct<std::string>(
      table, "open_whatsapp",
      [](const AppHandle&, Database&, const std::string& url) { return platform::open_whatsapp(url); }, {"url"});
  // The Write kind describes the command in its contract but does not cause a save; the function
  // above does that.
  add_direct<std::string>(table, "clear_business_data", &clear_business_data, {"confirmation"}, CommandKind::Write);
}

}  // namespace orvo::commands
