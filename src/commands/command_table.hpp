#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "commands/dispatcher.hpp"

namespace orvo::commands {

using Handler = std::function<Reply(const AppHandle& app, Database& database, const Json& arguments)>;

// How a command treats the database: a read opens a connection that refuses writes once the schema is up
// to date (`add_read`), so nothing follows it and the shell may drop it while a close waits; a write is
// followed by the data-safety save when it succeeds; a direct command opens no connection for itself. The
// backup saves with a snapshot as its own work, and the restore is followed by the save after a change. A
// dialog command is a direct one that waits for the user in a dialog of its own, which is modal to the window.
// One read may write: `verify_login_password` stores a matching password of an older digest form again in
// the current one and saves after it (commands/account_commands.cpp).
enum class CommandKind { Read, Write, Direct, Backup, Restore, Dialog };

// What the page must know of a command: its name, its kind, and the keys of its arguments in the order of
// the command function's parameters.
struct CommandContract {
  std::string name;
  CommandKind kind;
  std::vector<std::string> keys;
};

class CommandTable {
 public:
  void add(CommandContract contract, Handler handler);
  const Handler* find(std::string_view name) const;
  std::optional<CommandKind> kind(std::string_view name) const;
  // Every command's contract, by name.
  std::vector<CommandContract> contracts() const;

 private:
  struct Entry {
    CommandContract contract;
    Handler handler;
  };
  std::map<std::string, Entry, std::less<>> entries_;
};

// Every command of the application, built once.
const CommandTable& command_table();

// The contracts as the build writes them for the page's tests: [{"name", "kind", "keys"}, ...], by name.
Json contracts_json(const CommandTable& table);

// Each area adds its commands.
void register_settings_commands(CommandTable& table);
void register_jobs_commands(CommandTable& table);
void register_customers_commands(CommandTable& table);
void register_stock_commands(CommandTable& table);
void register_billing_commands(CommandTable& table);
void register_reports_commands(CommandTable& table);
void register_account_commands(CommandTable& table);
void register_data_safety_commands(CommandTable& table);
void register_platform_commands(CommandTable& table);

}  // namespace orvo::commands
