#include "commands/command_table.hpp"

#include <cstdio>
#include <cstdlib>

namespace orvo::commands {

void CommandTable::add(std::string name, CommandKind kind, Handler handler) {
  if (!entries_.emplace(name, Entry{kind, std::move(handler)}).second) {
    // Two areas claiming one name is a programming error that no test may miss.
    std::fprintf(stderr, "command registered twice: %s\n", name.c_str());
    std::abort();
  }
}

const Handler* CommandTable::find(std::string_view name) const {
  auto it = entries_.find(name);
  return it == entries_.end() ? nullptr : &it->second.handler;
}

std::optional<CommandKind> CommandTable::kind(std::string_view name) const {
  auto it = entries_.find(name);
  return it == entries_.end() ? std::nullopt : std::optional(it->second.kind);
}

std::vector<std::pair<std::string, CommandKind>> CommandTable::entries() const {
  std::vector<std::pair<std::string, CommandKind>> entries;
  entries.reserve(entries_.size());
  for (const auto& [name, entry] : entries_) entries.emplace_back(name, entry.kind);
  return entries;
}

const CommandTable& command_table() {
  static const CommandTable table = [] {
    CommandTable built;
    register_settings_commands(built);
    register_jobs_commands(built);
    register_customers_commands(built);
    register_stock_commands(built);
    register_billing_commands(built);
    register_reports_commands(built);
    register_account_commands(built);
    register_data_safety_commands(built);
    register_platform_commands(built);
    return built;
  }();
  return table;
}

}  // namespace orvo::commands
