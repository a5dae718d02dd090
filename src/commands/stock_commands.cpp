#include "commands/patterns.hpp"

namespace orvo::commands {

void register_stock_commands(CommandTable& table) { (void)table; }

}  // namespace orvo::commands
