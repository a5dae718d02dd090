#pragma once

namespace orvo::shell {

// The program: builds the window with its page and runs the event loop until the application exits. A
// start-up failure ends the process with exit code 101 after a line on standard error.
[[noreturn]] void run();

}  // namespace orvo::shell
