/*
 * Takes one request from its command name to its reply by looking the name up in the command table
 * and running the handler found there. The handler decodes the arguments and reports expected
 * failures as a reply with ok false, while exceptions are turned into the same shape here. An
 * unknown name gives no reply at all, which keeps it distinct from a command that ran and failed.
 */
#include "commands/dispatcher.hpp"

#include <exception>

#include "commands/command_table.hpp"
#include "core/app_error.hpp"

namespace orvo::commands {

Reply command_not_found(std::string_view command) {
  return {false, Json("Command " + std::string(command) + " not found")};
}

bool shows_modal_dialog(std::string_view command) { return command_table().kind(command) == CommandKind::Dialog; }

std::optional<Reply> invoke_handler(const AppHandle& app, Database& database, std::string_view command,
                                    const Json& arguments) {
  const Handler* handler = command_table().find(command);
  if (!handler) return std::nullopt;
  try {
    return (*handler)(app, database, arguments);
  } catch (const std::exception& error) {
    // Nothing may unwind into the shell's event loop; an unexpected failure is answered like any other.
    return Reply{false, Json(AppError::invalid_request(std::string("Unexpected failure: ") + error.what()).display())};
  } catch (...) {
    // A thrown value that is not a std::exception has no text to pass on, so the reply is a fixed
    // sentence.
    return Reply{false, Json(AppError::invalid_request("Unexpected failure").display())};
  }
}

}  // namespace orvo::commands
