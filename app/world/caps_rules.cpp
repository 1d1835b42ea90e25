#include "app/world/caps_rules.h"

#include <algorithm>
#include <cstdio>

namespace vantrel_app::caps {

bool toasterWindowStep(ToasterWindow& window, double intervalMs, bool eligible) {
  ++window.frames;
  window.accumulatedMs += intervalMs;
  if (window.accumulatedMs < 5000.0) return false;
  const double fps = window.accumulatedMs > 0.0 ? window.frames * 1000.0 / window.accumulatedMs : 0.0;
  window.frames = 0;
  window.accumulatedMs = 0.0;
  if (eligible && fps > 0.0 && fps < 10.0)
    window.score += 5;
  else
    window.score = 0;
  return window.score >= 60;
}

StaticCapEvaluation staticCapStep(StaticCapAuto& cap, double dt, double nowSeconds, double memoryUse) {
  StaticCapEvaluation e;
  ++cap.frames;
  cap.seconds += std::min(dt, 0.25);
  const bool trim = cap.trimPending;
  const bool windowClosed = cap.seconds >= 2.0;
  if (!trim && !windowClosed) return e;
  e.evaluated = true;
  e.trim = trim;
  if (windowClosed) {
    e.fps = cap.seconds > 0.0 ? cap.frames / cap.seconds : -1.0;
    cap.frames = 0;
    cap.seconds = 0.0;
  }
  e.memoryUse = memoryUse;
  cap.trimPending = false;

  const bool fpsKnown = e.fps >= 0.0;
  const bool memKnown = memoryUse >= 0.0;
  const bool pressure = trim || (memKnown && memoryUse >= 0.8) || (fpsKnown && e.fps < 20.0);
  const bool relief = !trim && (!memKnown || memoryUse <= 0.6) && (!fpsKnown || e.fps >= 26.0);
  cap.pressureStreak = pressure ? cap.pressureStreak + 1 : 0;

  const double nowMs = nowSeconds * 1000.0;
  const bool before = cap.reduced;
  if (cap.reduced) {
    if (pressure) {
      cap.holdUntilMs = nowMs + cap.holdMs;
    } else if (relief && nowMs >= cap.holdUntilMs) {
      cap.reduced = false;
      cap.lastRestoreMs = nowMs;
      cap.pressureStreak = 0;
    }
  } else if (trim || cap.pressureStreak > 2) {
    cap.holdMs = nowMs - cap.lastRestoreMs < 600000.0 ? std::min(240000.0, 2.0 * cap.holdMs) : 30000.0;
    cap.holdUntilMs = nowMs + cap.holdMs;
    cap.reduced = true;
  }
  e.changed = before != cap.reduced;
  return e;
}

std::string staticCapLine(bool reduced, const StaticCapEvaluation& e) {
  char line[128];
  std::snprintf(line, sizeof line, "static cap auto: %s (trim %d fps %.0f mem %.2f)",
                reduced ? "reduced to 500" : "restored", e.trim ? 1 : 0, e.fps, e.memoryUse);
  return line;
}

}  // namespace vantrel_app::caps
