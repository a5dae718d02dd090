/*
 * Runs the registered benchmarks through a console reporter that also keeps one time per benchmark
 * name, then divides the times found under each ratio's two names.
 */
#include "ratio_report.hpp"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>

namespace orvo::bench {
namespace {

// Prints as usual and remembers each benchmark's real time per iteration: with repetitions, their median, which
// one busy moment of a shared machine does not move.
class RecordingReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    // Repetitions share one key, so the median, reported after them, overwrites their times.
    // Arguments join the key, as in "BM_GstReportSql/0" for an argument of 0.
    for (const auto& run : runs)
      if (run.run_type == Run::RT_Iteration || run.aggregate_name == "median")
        times_[run.run_name.function_name + (run.run_name.args.empty() ? "" : "/" + run.run_name.args)] =
            run.GetAdjustedRealTime() * 1.0;
    ConsoleReporter::ReportRuns(runs);
  }
  const std::map<std::string, double>& times() const { return times_; }

 private:
  std::map<std::string, double> times_;
};

}  // namespace

int run_benchmarks_with_ratios(int argc, char** argv, const std::vector<Ratio>& ratios) {
  benchmark::Initialize(&argc, argv);
  RecordingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\n%-60s %12s %12s %8s %8s\n", "ratio (same run)", "ours", "limit", "ratio", "goal");
  for (const auto& ratio : ratios) {
    auto measured = reporter.times().find(ratio.measured);
    auto limit = reporter.times().find(ratio.limit);
    // A benchmark left out by a filter has no time, so its ratio is skipped.
    if (measured == reporter.times().end() || limit == reporter.times().end()) continue;
    // Times come in each benchmark's own unit, so both must use the same one.
    const double value = measured->second / limit->second;
    // The unrounded ratio decides: 1.304 against 1.3 prints 1.30 and MISS.
    std::printf("%-60s %12.4g %12.4g %8.2f %8s\n", ratio.label.c_str(), measured->second, limit->second, value,
                ratio.goal > 0
                    ? (std::to_string(ratio.goal).substr(0, 4) + (value <= ratio.goal ? " ok" : " MISS")).c_str()
                    : "-");
  }
  benchmark::Shutdown();
  return 0;
}

}  // namespace orvo::bench
