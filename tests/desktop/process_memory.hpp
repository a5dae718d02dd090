#pragma once

// The process's own resident memory as Linux counts it, for the window tests' and benchmarks' bounds on
// what the bridge holds.

#include <cstddef>
#include <fstream>
#include <string>
#include <string_view>

namespace orvo::testing {

// A field of /proc/self/status in kilobytes: "VmRSS:" what is resident now, "VmHWM:" the peak since the
// last `reset_peak`; 0 when there is none.
inline std::size_t memory_kb(std::string_view field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.starts_with(field)) return std::stoul(line.substr(field.size()));
  return 0;
}

// Sets the peak to what is resident now.
inline void reset_peak() { std::ofstream("/proc/self/clear_refs") << "5"; }

}  // namespace orvo::testing
