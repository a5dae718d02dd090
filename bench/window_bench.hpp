#pragma once

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "large_shop.hpp"

// What the window's benches share: the shops they run on, a folder and HOME of their own, and how they print
// their rounds beside the machine's state.
namespace orvo::bench {

struct WindowScale {
  const char* label;
  LargeShopOptions shop;
  const char* folder;  // below the bench's own folder
};

// The shops named on the command line: "tenth", "large" or "both", the tenth first.
inline std::vector<WindowScale> chosen_scales(const std::string& which) {
  std::vector<WindowScale> scales;
  if (which != "large")
    scales.push_back(
        {"a tenth of the shop (10,000 jobs, 5,000 purchases, 5,000 invoices)", large_shop_divided_by(10), "tenth"});
  if (which != "tenth")
    scales.push_back({"the large shop (100,000 jobs, 50,000 purchases, 50,000 invoices)", {}, "large"});
  return scales;
}

// A new folder of the bench's own under the temporary folder, its "home" the HOME of the run, so that the
// window writes nothing of the user's.
inline std::filesystem::path own_folder(const std::string& name) {
  const std::filesystem::path root = std::filesystem::temp_directory_path() / (name + "-" + std::to_string(getpid()));
  std::filesystem::create_directories(root / "home");
  setenv("HOME", (root / "home").c_str(), 1);
  return root;
}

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
