// Performance telemetry: one line of smoothness statistics per minute (frame
// rate, tick rate, interval and work-time percentiles, draw calls, frame-cap
// reasons, time hidden), the last 90 lines kept, rendered as a small JSON
// document for bug reports. Nothing is written to disk. The recorder has no
// lock: its owner calls tick, frame and document under one mutex of its own.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace vantrel_app {

// One finished line. Percentiles and draws are -1 when there was nothing to measure.
struct PerfSample {
  int m = 0;           // line number since recording started
  double fps = 0.0;    // frames per second, one decimal
  double rafHz = 0.0;  // ticks per second, one decimal
  double p50 = -1.0;   // frame intervals, ms
  double p95 = -1.0;
  double work50 = -1.0;  // frame work times, ms
  double work95 = -1.0;
  double draws = -1.0;                 // average draw calls per frame, whole number
  std::map<std::string, double> caps;  // share of frames per frame-cap reason, two decimals
  int hidden = 0;                      // seconds hidden, rounded
};

class PerfTelemetry {
 public:
  // `nowMs` is the steady-clock time at which recording starts.
  explicit PerfTelemetry(double nowMs, double intervalMs = 60000.0, int maxLines = 90);

  // Once per pass of the frame driver; `hidden` while the scene is paused or
  // in the background.
  void tick(double nowMs, bool hidden);
  // Once per rendered frame: work time until submission (ms), draw calls (-1
  // when unknown) and the frame-cap governor's reason name ("" for none).
  void frame(double nowMs, double workMs, double draws, const std::string& capReason);
  // {"minutes":N,"lines":[...]} with at most the last `last` lines (0: all),
  // the current unfinished line included when it has anything to show.
  std::string document(double nowMs, size_t last) const;

  const std::vector<PerfSample>& lines() const { return lines_; }

 private:
  void rollOver(double nowMs);
  bool buildSample(double nowMs, PerfSample& out) const;

  double intervalMs_;
  int maxLines_;
  double sessionStartMs_;
  double minuteStartMs_;
  int ticks_ = 0;
  int frames_ = 0;
  double hiddenMs_ = 0.0;
  double lastTickMs_ = -1.0;
  double lastFrameMs_ = -1.0;
  double drawsTotal_ = 0.0;
  std::vector<double> intervals_;
  std::vector<double> workTimes_;
  std::map<std::string, int> caps_;
  std::vector<PerfSample> lines_;
};

// The JSON object of one line, no spaces, members in a fixed order; negative
// percentiles and draws are written as null.
std::string perfSampleJson(const PerfSample& sample);

// Numbers for these documents: NaN and infinities as null, whole numbers below
// 10^15 without decimals, anything else with up to six decimals, trailing
// zeros and point removed. Independent of the C locale.
std::string jsonNumber(double value);

// Value at index floor(n * fraction) (at most n - 1) of the sorted list,
// rounded to one decimal; -1 for an empty list.
double percentile(std::vector<double> values, double fraction);

}  // namespace vantrel_app
