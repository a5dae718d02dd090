#pragma once

// The web processes of this test program's views, found as the children WebKit starts, so that a test can
// end or stop a page's process from outside as a crash or a hang does.

#include <signal.h>
#include <sys/types.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace orvo::testing {

// The WebKitWebProcess children of this process that still run (stopped ones too, not the ended ones).
inline std::vector<pid_t> web_processes() {
  std::vector<pid_t> found;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream file(entry.path() / "stat");
    std::string stat((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // pid (comm) state ppid ...; the name may hold blanks and parentheses, so it is read up to the last one.
    const auto open = stat.find('(');
    const auto close = stat.rfind(')');
    if (open == std::string::npos || close == std::string::npos) continue;
    std::istringstream rest(stat.substr(close + 1));
    char state = 0;
    pid_t parent = 0;
    rest >> state >> parent;
    if (parent == getpid() && state != 'Z' && stat.substr(open + 1, close - open - 1) == "WebKitWebProces")
      found.push_back(std::stoi(name));
  }
  return found;
}

// Sends `signal` to every web process of this program's views; how many there were.
inline int signal_web_processes(int signal) {
  const auto processes = web_processes();
  for (pid_t process : processes) kill(process, signal);
  return static_cast<int>(processes.size());
}

}  // namespace orvo::testing
