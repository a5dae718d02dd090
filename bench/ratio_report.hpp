#pragma once

#include <string>
#include <vector>

namespace orvo::bench {

// A figure of ours beside the limit it is measured against, both from the same run.
struct Ratio {
  std::string label;
  std::string measured;  // benchmark name of the project's figure
  std::string limit;     // benchmark name of the limit
  double goal = 0;       // the largest acceptable ratio, 0 when there is none
};

// Runs the registered benchmarks (honouring the usual --benchmark_* flags), then prints each ratio of
// real times (of the medians, with --benchmark_repetitions) with the goal beside it. Returns the process exit code.
int run_benchmarks_with_ratios(int argc, char** argv, const std::vector<Ratio>& ratios);

}  // namespace orvo::bench
