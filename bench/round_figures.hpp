#pragma once

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

// What the window's benches print of their rounds, and the machine's state beside it.
namespace orvo::bench {

// The machine's load averages over 1, 5 and 15 minutes, beside the figures: the window's figures grow with
// what else the machine runs.
inline std::string load_average() {
  std::ifstream file("/proc/loadavg");
  std::string one, five, fifteen;
  file >> one >> five >> fifteen;
  return one + " " + five + " " + fifteen;
}

inline double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// The median of the rounds with their range: "    82 (75-97)".
inline std::string spread(const std::vector<double>& values) {
  char text[64];
  std::snprintf(text, sizeof text, "%7.0f (%.0f-%.0f)", median(values), *std::min_element(values.begin(), values.end()),
                *std::max_element(values.begin(), values.end()));
  return text;
}

}  // namespace orvo::bench
