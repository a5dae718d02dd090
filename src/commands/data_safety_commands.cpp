#include "commands/patterns.hpp"

namespace orvo::commands {

void register_data_safety_commands(CommandTable& table) { (void)table; }

}  // namespace orvo::commands
