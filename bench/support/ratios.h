// Ratio lines for the benchmark programs: each program names pairs of runs, its
// own figure and the baseline measured in the same run, and after the runs this
// reporter prints the ratio of each pair. With --benchmark_repetitions the
// figures are the medians of the repetitions (the "_median" aggregate, or the
// median of the repetitions themselves when aggregates are not reported).
//
// When VANTREL_BENCH_TABLE names a file, each ratio is also appended to it as
// one tab-separated line (program, ours, our ns, baseline, baseline ns, ratio)
// for scripts/bench to gather into one table.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace vantrel::bench {

struct RatioPair {
  std::string ours;  // run name: the function name and its arguments, e.g. "BM_Frame/500"
  std::string baseline;
  double scale = 1.0;     // both figures are divided by it (work items per iteration)
  const char* unit = "";  // what a scaled figure counts, e.g. "per draw"
};

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  explicit RatioReporter(std::vector<RatioPair> pairs) : pairs_(std::move(pairs)) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred || run.iterations <= 0) continue;
      const double nanos = run.GetAdjustedRealTime() * 1e9 / benchmark::GetTimeUnitMultiplier(run.time_unit);
      const std::string key = nameOf(run);
      if (run.run_type == Run::RT_Aggregate) {
        if (run.aggregate_name == "median") medians_[key] = nanos;
      } else {
        samples_[key].push_back(nanos);
      }
    }
  }

  // Real time per iteration in nanoseconds: the median of the repetitions; 0
  // when the run did not happen.
  double figure(const std::string& name) const {
    if (auto it = medians_.find(name); it != medians_.end()) return it->second;
    auto it = samples_.find(name);
    if (it == samples_.end() || it->second.empty()) return 0;
    std::vector<double> v = it->second;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
  }

  void printRatios(const char* program) const {
    FILE* table = nullptr;
    if (const char* path = std::getenv("VANTREL_BENCH_TABLE"); path && *path) table = std::fopen(path, "a");
    bool header = false;
    for (const RatioPair& pair : pairs_) {
      const double ours = figure(pair.ours) / pair.scale;
      const double base = figure(pair.baseline) / pair.scale;
      if (ours <= 0 || base <= 0) continue;
      if (!header) {
        std::printf("\n%-44s %14s   %-44s %14s %9s\n", "ours (median)", "", "baseline (median, same run)", "",
                    "ratio");
        header = true;
      }
      std::printf("%-44s %14s   %-44s %14s %8.3fx\n", pair.ours.c_str(), format(ours, pair.unit).c_str(),
                  pair.baseline.c_str(), format(base, pair.unit).c_str(), ours / base);
      if (table) {
        std::fprintf(table, "%s\t%s\t%.6g\t%s\t%.6g\t%.6g\t%s\n", program, pair.ours.c_str(), ours,
                     pair.baseline.c_str(), base, ours / base, pair.unit);
      }
    }
    if (table) std::fclose(table);
  }

  static std::string format(double nanos, const char* unit) {
    char text[64];
    if (nanos >= 1e6) {
      std::snprintf(text, sizeof text, "%.3f ms", nanos / 1e6);
    } else if (nanos >= 1e3) {
      std::snprintf(text, sizeof text, "%.2f us", nanos / 1e3);
    } else {
      std::snprintf(text, sizeof text, "%.1f ns", nanos);
    }
    std::string out = text;
    if (unit && *unit) out += std::string(" ") + unit;
    return out;
  }

 private:
  // The run's name without its aggregate suffix or its /real_time and
  // /min_time markers: the function name and its arguments.
  static std::string nameOf(const Run& run) {
    std::string name = run.run_name.function_name;
    if (!run.run_name.args.empty()) name += "/" + run.run_name.args;
    return name;
  }

  std::vector<RatioPair> pairs_;
  std::map<std::string, double> medians_;
  std::map<std::string, std::vector<double>> samples_;
};

// The usual benchmark main, with the ratio lines of `pairs` after the runs.
inline int runWithRatios(int argc, char** argv, const char* program, std::vector<RatioPair> pairs) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter(std::move(pairs));
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.printRatios(program);
  benchmark::Shutdown();
  return 0;
}

}  // namespace vantrel::bench
