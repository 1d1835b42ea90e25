// Records behind the world scene's frame-rate and quality decisions: the
// adaptive quality governor and the thermal idle tracker.
#pragma once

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
};

// When the player last did something; the thermal rule lowers the frame cap
// of an idle game.
struct ThermalIdle {
  double startTime = vantrel::monotonicSeconds();
};

}  // namespace vantrel_app
