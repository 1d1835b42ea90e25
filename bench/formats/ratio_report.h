// The closing comparison of the formats benchmarks: a reporter that keeps each
// benchmark's CPU time per iteration (the median when repetitions are asked
// for) and prints each figure beside its baseline with the ratio. CPU time,
// because the machines that run this are shared and wall time follows their
// load.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace vantrel::bench {

class RecordingReporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> nanoseconds;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      const bool single = run.run_type == Run::RT_Iteration && run.iterations > 0;
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (!single && !median) continue;
      const double scale = run.time_unit == benchmark::kMillisecond   ? 1e6
                           : run.time_unit == benchmark::kMicrosecond ? 1e3
                                                                      : 1.0;
      nanoseconds[run.run_name.function_name] = run.GetAdjustedCPUTime() * scale;
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

// Runs the benchmarks asked for on the command line, then prints each pair
// (ours, baseline) that ran.
inline int runWithRatios(int argc, char** argv,
                         const std::vector<std::pair<const char*, const char*>>& pairs) {
  benchmark::Initialize(&argc, argv);
  RecordingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (const auto& [ours, baseline] : pairs) {
    auto a = reporter.nanoseconds.find(ours), b = reporter.nanoseconds.find(baseline);
    if (a == reporter.nanoseconds.end() || b == reporter.nanoseconds.end()) continue;
    std::printf("%-28s %10.3f ms CPU   %-26s %10.3f ms CPU   ratio %.2f\n", ours, a->second / 1e6, baseline,
                b->second / 1e6, a->second / b->second);
  }
  benchmark::Shutdown();
  return 0;
}

}  // namespace vantrel::bench
