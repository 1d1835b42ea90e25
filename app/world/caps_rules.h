// Pure rules of the world scene's caps: the toaster suggestion's 5-second
// windows, the automatic static-object cap under memory or frame-rate
// pressure, and the kinds of the platform event queue. The scene feeds them
// its clock and figures; nothing here touches a service.
#pragma once

#include <cstdint>
#include <string>

namespace vantrel_app::caps {

// The toaster suggestion's counters. A window closes after 5000 ms of frame
// intervals; a slow window (frame rate above 0 and below 10 while the quality
// is stepped down and the low-end mode is not in force) adds 5 to the score,
// any other window resets it. A score of 60 means twelve slow windows in a row.
struct ToasterWindow {
  int frames = 0;
  double accumulatedMs = 0.0;
  int score = 0;
};

// Counts one frame interval; true when the score reached 60 with this window.
// `eligible` is the quality condition of the closing window.
bool toasterWindowStep(ToasterWindow& window, double intervalMs, bool eligible);

// The automatic static cap's record.
struct StaticCapAuto {
  bool enabled = false;
  bool trimPending = false;
  bool reduced = false;
  int frames = 0;
  double seconds = 0.0;
  int pressureStreak = 0;
  double holdMs = 0.0;
  double holdUntilMs = 0.0;
  double lastRestoreMs = -1e12;
};

// What one evaluation saw, for the log line.
struct StaticCapEvaluation {
  bool evaluated = false;  // a window closed or a trim was pending
  bool changed = false;    // the reduced flag changed
  bool trim = false;
  double fps = -1.0;
  double memoryUse = -1.0;
};

// One frame of the cap: `dt` in seconds, `nowSeconds` the clock, `memoryUse`
// the sampled use as a share of the hard target (-1 unknown). The caller
// checks the enabled flag, the phase and the layout before calling.
StaticCapEvaluation staticCapStep(StaticCapAuto& cap, double dt, double nowSeconds, double memoryUse);

// "static cap auto: %s (trim %d fps %.0f mem %.2f)".
std::string staticCapLine(bool reduced, const StaticCapEvaluation& e);

// The memory trim's effect on the static cap: levels 10 and above, except 20,
// mark a trim as pending.
inline bool trimMarksPending(int level) {
  return level >= 10 && level != 20;
}

}  // namespace vantrel_app::caps
