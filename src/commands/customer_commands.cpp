/*
 * Leaves the table as it is and registers no command.
 */
#include "commands/patterns.hpp"

namespace orvo::commands {

void register_customer_commands(CommandTable& table) { (void)table; }

}  // namespace orvo::commands
