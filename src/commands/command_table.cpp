/*
 * Stores command contracts and handlers by name and builds the shared table. The first call of
 * `command_table` runs each area's register function, which fills the table through `add`; later
 * calls return the same const table. `contracts_json` writes its list from those same entries.
 */
#include "commands/command_table.hpp"

#include <cstdio>
#include <cstdlib>

namespace orvo::commands {
namespace {

// "read", "write", "direct", "backup", "restore" or "dialog": the kind as the written table names it.
std::string_view kind_name(CommandKind kind) {
  switch (kind) {
    case CommandKind::Read:
      return "read";
    case CommandKind::Write:
      return "write";
    case CommandKind::Direct:
      return "direct";
    case CommandKind::Backup:
      return "backup";
    case CommandKind::Restore:
      return "restore";
    case CommandKind::Dialog:
      return "dialog";
  }
  return "?";
}

}  // namespace

void CommandTable::add(CommandContract contract, Handler handler) {
  // Copied first, because the next statement moves the contract that holds the name.
  const std::string name = contract.name;
  if (!entries_.emplace(name, Entry{std::move(contract), std::move(handler)}).second) {
    // Two areas claiming one name is a programming error that no test may miss.
    std::fprintf(stderr, "command registered twice: %s\n", name.c_str());
    std::abort();
  }
}

// Null for an unknown name. A found pointer stays valid while the table lives, since adding to a
// map moves no existing entry.
const Handler* CommandTable::find(std::string_view name) const {
  auto it = entries_.find(name);
  return it == entries_.end() ? nullptr : &it->second.handler;
}

std::optional<CommandKind> CommandTable::kind(std::string_view name) const {
  auto it = entries_.find(name);
  return it == entries_.end() ? std::nullopt : std::optional(it->second.contract.kind);
}

// Copies in name order, which the map keeps whatever the order of registration.
std::vector<CommandContract> CommandTable::contracts() const {
  std::vector<CommandContract> contracts;
  contracts.reserve(entries_.size());
  for (const auto& entry : entries_) contracts.push_back(entry.second.contract);
  return contracts;
}

const CommandTable& command_table() {
  // A local static is initialised once, even when several threads make the first call together.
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

Json contracts_json(const CommandTable& table) {
  Json written = Json::array();
  for (const auto& [name, kind, keys] : table.contracts())
    written.push_back({{"name", name}, {"kind", kind_name(kind)}, {"keys", keys}});
  return written;
}

}  // namespace orvo::commands
