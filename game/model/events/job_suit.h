// A running change of the job suit (the server's cast before the suit goes on
// or off), as the job model keeps it.
#pragma once

namespace vantrel::game {

struct JobSuitChange {
  bool running = false;
  bool on = false;  // the suit goes on, else off
  double startMs = 0;
  double durationMs = 0;
  // -1 while no change runs, 1 when the duration is not positive, else the
  // elapsed share clamped to 0..1.
  double progress(double nowMs) const {
    if (!running) return -1;
    if (!(durationMs > 0)) return 1;
    const double p = (nowMs - startMs) / durationMs;
    return p < 0 ? 0 : (p > 1 ? 1 : p);
  }
};

}  // namespace vantrel::game
