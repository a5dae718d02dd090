/*
 * Registers no commands; the function leaves the table as it is.
 */
#include "commands/patterns.hpp"

namespace orvo::commands {

void register_job_commands(CommandTable& table) { (void)table; }

}  // namespace orvo::commands
