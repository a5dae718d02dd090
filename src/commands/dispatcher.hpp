#pragma once

#include <optional>
#include <string_view>

#include "core/app_handle.hpp"
#include "core/json.hpp"

namespace orvo::commands {

// The answer to one request: a JSON value on success, or (ok false) the JSON string of the error text.
struct Reply {
  bool ok;
  Json value;
};

// Finds the command by its exact name, decodes its arguments, runs it and answers. None when the name is
// not a command: the caller answers "Command {name} not found".
std::optional<Reply> invoke_handler(const AppHandle& app, Database& database, std::string_view command,
                                    const Json& arguments);

// True for a command that waits for the user in a dialog of its own, during which the window takes no input.
bool shows_modal_dialog(std::string_view command);

// The reply of a request whose command is not handled.
Reply command_not_found(std::string_view command);

}  // namespace orvo::commands
