// Estimate of the server's current tick from the ticks that entity messages,
// CombatEvents and Pong carry. The estimate rises at once when a less delayed
// sample arrives and falls only slowly, so that network jitter never makes the
// world's clock run backwards by more than a little. Local times are seconds
// on a steady clock, chosen by the caller. Main thread only.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace vantrel::game {

struct TickSample {
  double local = 0;   // local time of the sample
  double offset = 0;  // serverTick - local * rate
};

// The clock's samples, oldest first, in a fixed ring: every entity message adds
// one, so adding and dropping never touch the heap.
class TickSampleRing {
 public:
  static constexpr size_t kCapacity = 512;

  size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  const TickSample& front() const { return at(first_); }
  const TickSample& back() const { return at(first_ + count_ - 1); }
  const TickSample& operator[](size_t i) const { return at(first_ + i); }
  // Sequence number of the oldest sample; each sample keeps its number while held.
  uint64_t frontSequence() const { return first_; }
  const TickSample& bySequence(uint64_t sequence) const { return at(sequence); }
  // The caller drops the oldest sample first when the ring is full.
  uint64_t push_back(TickSample sample) {
    const uint64_t sequence = first_ + count_;
    items_[sequence % kCapacity] = sample;
    ++count_;
    return sequence;
  }
  void pop_front() {
    ++first_;
    --count_;
  }
  void clear() {
    first_ += count_;
    count_ = 0;
  }

 private:
  const TickSample& at(uint64_t sequence) const { return items_[sequence % kCapacity]; }
  std::array<TickSample, kCapacity> items_{};
  uint64_t first_ = 0;
  size_t count_ = 0;
};

class ServerTickClock {
 public:
  static constexpr size_t kMaxSamples = TickSampleRing::kCapacity;
  static constexpr double kWindowSeconds = 3.0;

  double rate = 20;  // server ticks per second
  bool hasSamples = false;
  double offset = 0;  // estimated tick at local time t: t * rate + offset
  double target = 0;  // best offset of the current window
  double latestLocal = 0;
  TickSampleRing samples;  // oldest first
  double highestTick = 0;  // highest tick seen since the clock last had no samples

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
  void dropFront();

  // Sequence numbers of the samples that can still be the best one: offsets
  // strictly falling from the front, so the front is the best of the ring.
  std::array<uint64_t, TickSampleRing::kCapacity> best_{};
  uint64_t bestFirst_ = 0;
  size_t bestCount_ = 0;
  // Latest local time of any sample since the last reset: while the time asked
  // about is not before it, every held sample counts and the front of best_
  // answers; otherwise the samples are scanned.
  double newestLocal_ = 0;
};

}  // namespace vantrel::game
