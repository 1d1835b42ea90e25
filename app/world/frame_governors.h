// Records behind the world scene's frame-rate and quality decisions: the
// adaptive quality governor and the thermal idle tracker.
#pragma once

#include <vector>

#include "core/clock.h"

namespace vantrel_app {

// Steps the render and effect budgets down while frames are slow.
struct QualityGovernor {
  bool enabled = false;
  bool strict = false;  // allows one step fewer: 3 instead of 4
  int stepsTaken = 0;
  int totalSteps = 0;
  double clock = 0.0;           // seconds
  double lastStepTime = -1e18;  // seconds of `clock`
  double lastFrameMs = -1.0;    // frame time measured at the last step, -1 when none
  double holdSeconds = 0.0;     // no step while above 0
  double settleSeconds = 0.0;
  int stableCount = 0;
  // The adaptive samples: counts and sums since the last decision, the time
  // of the last sample (-1: none) and the two sample lists.
  int sampleCount = 0;
  double sampleSumMs = 0.0;
  int slowCount = 0;
  double slowSumMs = 0.0;
  double lastSampleTime = -1.0;
  std::vector<double> frameSamples;
  std::vector<double> workSamples;
  // Adaptive quality was switched: start sampling afresh.
  void resetSamples() {
    sampleCount = 0;
    sampleSumMs = 0.0;
    slowCount = 0;
    slowSumMs = 0.0;
    lastSampleTime = -1.0;
    frameSamples.clear();
    workSamples.clear();
  }
};

// When the player last did something; the thermal rule lowers the frame cap
// of an idle game.
struct ThermalIdle {
  double startTime = vantrel::monotonicSeconds();
};

}  // namespace vantrel_app
