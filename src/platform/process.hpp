#pragma once

// Starting other programs: always a program and a list of arguments, never a command shell, so no text
// that reaches an argument can change what runs.

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/app_error.hpp"

namespace orvo::platform {

struct RunOptions {
  // Kill the program, and everything it started, when it runs longer; none waits as long as it takes.
  std::optional<std::chrono::milliseconds> timeout;
  // Keep its standard output; otherwise that goes to /dev/null.
  bool capture_output = false;
  // Keep the end of its standard error; otherwise that goes to /dev/null.
  bool capture_error_output = false;
};

struct RunOutcome {
  // The exit status when the program ended by itself; none when a signal or the timeout ended it.
  std::optional<int> exit_code;
  bool timed_out = false;
  std::string output;
  // The last 64 KiB of its standard error, when kept.
  std::string error_output;
};

// The first executable of that name on PATH, as the shell would find it.
std::optional<std::filesystem::path> find_program(std::string_view name);

// Runs `program` (a path, or a name looked up on PATH) with `arguments` and waits for it. Standard input is
// /dev/null. It runs in a process group of its own, and whatever it leaves running when it ends is killed
// with it: the wait ends when the program does, even if its leftovers hold its output open. Fails only
// when the program cannot be started or waited for.
Result<RunOutcome> run_program(const std::string& program, const std::vector<std::string>& arguments,
                               const RunOptions& options = {});

// Starts `program` in a session of its own, with standard input, output and error on /dev/null, and does
// not wait for it: it is handed to init at once, so it may outlive this process and never stays behind as
// a zombie of it. Fails only when the program cannot be started.
Result<void> start_program(const std::string& program, const std::vector<std::string>& arguments);

}  // namespace orvo::platform
