// Records behind the world scene's frame-rate and quality decisions: the
// adaptive quality governor and the thermal idle tracker.
#pragma once

#include <vector>

#include "core/clock.h"

namespace vantrel_app {

// The adaptive quality governor. Two mechanisms share it: the one-off
// quality steps the frame pacer asks for (`requestQualityStep`), and the
// per-second evaluation of the sampled frame times (`sample`) that moves a
// load level and a view step up or down.
struct QualityGovernor {
  bool enabled = false;
  bool capLevels = false;  // the maximum load level is 3 instead of 4
  // The pacer's one-off steps.
  int stepsTaken = 0;
  int totalSteps = 0;
  double clock = 0.0;           // seconds
  double lastStepTime = -1e18;  // seconds of `clock`
  double lastFrameMs = -1.0;    // frame time measured at the last step, -1 when none
  double holdSeconds = 0.0;     // no step while above 0
  double settleSeconds = 0.0;
  int stableCount = 0;
  // The per-second evaluation.
  bool viewStepsOn = true;
  int level = 0;  // 0 (full quality) .. maxLevel()
  int badSeconds = 0;
  int goodSeconds = 0;
  int viewStep = 0;  // 0 .. 2
  int viewUpSeconds = 0;
  int viewDownSeconds = 0;
  double secondClock = 0.0;
  double lastP95 = 0.0;
  double sinceViewChange = 0.0;
  double runTime = 0.0;
  double downgradeMark = 0.0;
  double upHold = 0.0;
  double downHold = 0.0;        // while above 0 the level does not improve
  std::vector<double> frameMs;  // at most kWindow, oldest first
  std::vector<double> workMs;

  static constexpr size_t kWindow = 180;
  static constexpr size_t kMinSamples = 45;

  int maxLevel() const { return capLevels ? 3 : 4; }
  // Feeds one frame; true when the load level changed.
  bool sample(double frameSeconds, bool allowed, double expectedMs, double workMsSample);
  // The render scale and effect budget divisor of the load level: 1 .. 2.
  double budgetFactor() const;
  // Adaptive quality was switched: start sampling afresh.
  void resetSamples() {
    secondClock = 0.0;
    badSeconds = goodSeconds = 0;
    viewUpSeconds = viewDownSeconds = 0;
    frameMs.clear();
    workMs.clear();
  }
};

// Nearest-rank percentile: 0 for no samples, else the element at
// min(max(ceil(n q) - 1, 0), n - 1) of the sorted samples.
double nearestRankPercentile(std::vector<double> samples, double q);

// When the player last did something; the thermal rule lowers the frame cap
// of an idle game.
struct ThermalIdle {
  double startTime = vantrel::monotonicSeconds();
};

}  // namespace vantrel_app
