#include "commands/command_table.hpp"

#include <cstdlib>
#include <cstdio>

namespace orvo::commands {

void CommandTable::add(std::string name, Handler handler) {
  if (!handlers_.emplace(name, std::move(handler)).second) {
    // Two areas claiming one name is a programming error that no test may miss.
    std::fprintf(stderr, "command registered twice: %s\n", name.c_str());
    std::abort();
  }
}

const Handler* CommandTable::find(std::string_view name) const {
  auto it = handlers_.find(name);
  return it == handlers_.end() ? nullptr : &it->second;
}

std::vector<std::string> CommandTable::names() const {
  std::vector<std::string> names;
  for (const auto& [name, handler] : handlers_) names.push_back(name);
  return names;
}

const CommandTable& command_table() {
  static const CommandTable table = [] {
    CommandTable built;
    register_settings_commands(built);
    register_job_commands(built);
    register_customer_commands(built);
    register_stock_commands(built);
    register_billing_commands(built);
    register_report_commands(built);
    register_account_commands(built);
    register_data_safety_commands(built);
    register_desktop_commands(built);
    return built;
  }();
  return table;
}

}  // namespace orvo::commands
