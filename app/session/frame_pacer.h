// The frame pacer of the desktop frame driver: decides at the start of each
// main-loop pass whether a frame may run, estimates the display's refresh
// interval from the spacing of uncapped frames and adapts a frame divisor (one
// frame every N refreshes) from the measured work times. Main thread only; no
// allocation after construction.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vantrel_app {

// Element at index ceil(n*q)-1 (clamped to 0..n-1) of the first min(count, 512)
// samples sorted ascending; 0 when count is 0.
double percentileOf(const double* samples, size_t count, double q);

// Mean of the samples within [0.8, 1.25] x centre (inclusive); the centre itself
// when none lies there or count is 0.
double trimmedMean(const double* samples, size_t count, double centre);

class FramePacer {
 public:
  static constexpr int kRingSize = 120;
  static constexpr int kMaxWorkSamples = 512;

  // Whether a frame may run at nowMs, given the scene's cap (0 or less: none)
  // and its frame-pacing switch. Records nowMs as the last run when it says yes.
  bool shouldRun(double nowMs, double capMs, bool useDivisor);
  // Feeds the start time of an uncapped frame at divisor 1 to the refresh estimator.
  void sampleVsync(double nowMs);
  // Forgets the estimator's previous time, so that a gap between frames that
  // were not fed one after the other is never measured.
  void forgetPrevious() { hasPrevious_ = false; }
  // Takes one frame's work time; about once a second re-evaluates the divisor.
  // Returns the divisor.
  int32_t adapt(double workMs, double nowMs);

  int32_t maxDivisor = 4;     // the largest divisor the adaptation may choose
  int32_t divisor = 1;        // frames per rendered frame, 1..maxDivisor
  double refreshMs = 0.0;     // estimated refresh interval; 0 = no estimate yet
  double medianWorkMs = -1.0; // median work time of the last evaluation; -1 before it
  double capMs = 0.0;         // the last cap given to shouldRun, 0 when none
  bool useDivisor = true;     // the last frame-pacing switch given to shouldRun
  int32_t spacing = 1;        // refresh intervals last required between frames

 private:
  void estimateRefresh();

  bool hasPrevious_ = false;
  double previousMs_ = 0.0;
  bool lastRunSet_ = false;
  double lastRunMs_ = 0.0;
  double intervals_[kRingSize] = {};
  int32_t fill_ = 0;
  int32_t next_ = 0;
  int32_t estimateTick_ = 0;
  double work_[kMaxWorkSamples] = {};
  int32_t workCount_ = 0;
  bool windowSet_ = false;
  double windowStartMs_ = 0.0;
  int32_t upVotes_ = 0;
  int32_t downVotes_ = 0;
};

}  // namespace vantrel_app
