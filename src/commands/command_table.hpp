#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "commands/dispatcher.hpp"

namespace orvo::commands {

using Handler = std::function<Reply(const AppHandle& app, Database& database, const Json& arguments)>;

class CommandTable {
 public:
  void add(std::string name, Handler handler);
  const Handler* find(std::string_view name) const;
  std::vector<std::string> names() const;

 private:
  std::map<std::string, Handler, std::less<>> handlers_;
};

// Every command of the application, built once.
const CommandTable& command_table();

// Each area adds its commands.
void register_settings_commands(CommandTable& table);
void register_job_commands(CommandTable& table);
void register_customer_commands(CommandTable& table);
void register_stock_commands(CommandTable& table);
void register_billing_commands(CommandTable& table);
void register_report_commands(CommandTable& table);
void register_account_commands(CommandTable& table);
void register_data_safety_commands(CommandTable& table);
void register_desktop_commands(CommandTable& table);

}  // namespace orvo::commands
