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

// How a command treats the database: a read opens a connection and writes nothing; a write is followed by
// the data-safety save when it succeeds; a direct command opens no connection for itself. The backup saves
// with a snapshot as its own work, and the restore is followed by the save after a change. A dialog command
// is a direct one that waits for the user in a dialog of its own, which is modal to the window.
enum class CommandKind { Read, Write, Direct, Backup, Restore, Dialog };

class CommandTable {
 public:
  void add(std::string name, CommandKind kind, Handler handler);
  const Handler* find(std::string_view name) const;
  std::optional<CommandKind> kind(std::string_view name) const;
  std::vector<std::pair<std::string, CommandKind>> entries() const;

 private:
  struct Entry {
    CommandKind kind;
    Handler handler;
  };
  std::map<std::string, Entry, std::less<>> entries_;
};

// Every command of the application, built once.
const CommandTable& command_table();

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
