// Estimate of the server's current tick from the ticks that entity messages,
// CombatEvents and Pong carry. The estimate rises at once when a less delayed
// sample arrives and falls only slowly, so that network jitter never makes the
// world's clock run backwards by more than a little. Local times are seconds
// on a steady clock, chosen by the caller. Main thread only.
#pragma once

#include <cstddef>
#include <deque>

namespace vantrel::game {

struct TickSample {
  double local = 0;   // local time of the sample
  double offset = 0;  // serverTick - local * rate
};

class ServerTickClock {
 public:
  static constexpr size_t kMaxSamples = 512;
  static constexpr double kWindowSeconds = 3.0;

  double rate = 20;          // server ticks per second
  bool hasSamples = false;
  double offset = 0;         // estimated tick at local time t: t * rate + offset
  double target = 0;         // best offset of the current window
  double latestLocal = 0;
  std::deque<TickSample> samples;  // oldest first
  double highestTick = 0;    // highest tick seen since the clock last had no samples

  // Non-finite ticks or times are ignored.
  void addSample(double serverTick, double now);
  // 0 without samples; callers floor the result to a whole tick.
  double estimate(double now);
  // Drops every sample; highestTick stays until the next sample replaces it.
  void reset();

  // The rate a world entry announces: a finite value in (0, 100] is taken,
  // any other becomes 20; returns the rate used. A change drops the samples,
  // whose offsets were taken at the old rate.
  double setRate(double ticksPerSecond);
  // A sample from a Pong: the server wrote `serverTick` `tickAgeMs` after that
  // tick began, and the answer took about half of `roundTripMs` to arrive at
  // `nowSeconds`. Non-finite values are ignored.
  void addPongSample(double serverTick, double tickAgeMs, double roundTripMs, double nowSeconds);

 private:
  void update(double now);
};

}  // namespace vantrel::game
