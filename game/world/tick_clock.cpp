#include "game/world/tick_clock.h"

#include <algorithm>
#include <cmath>

namespace vantrel::game {

void ServerTickClock::dropFront() {
  if (bestCount_ != 0 && best_[bestFirst_ % best_.size()] == samples.frontSequence()) {
    ++bestFirst_;
    --bestCount_;
  }
  samples.pop_front();
}

void ServerTickClock::addSample(double serverTick, double now) {
  if (!std::isfinite(serverTick) || !std::isfinite(now)) return;
  if (!hasSamples || serverTick > highestTick) highestTick = serverTick;
  const double sampleOffset = serverTick - now * rate;
  if (samples.size() == kMaxSamples) dropFront();
  const uint64_t sequence = samples.push_back({now, sampleOffset});
  while (bestCount_ != 0 &&
         samples.bySequence(best_[(bestFirst_ + bestCount_ - 1) % best_.size()]).offset <= sampleOffset) {
    --bestCount_;
  }
  best_[(bestFirst_ + bestCount_) % best_.size()] = sequence;
  ++bestCount_;
  newestLocal_ = samples.size() == 1 && !hasSamples ? now : std::max(newestLocal_, now);
  if (hasSamples) {
    update(now);
  } else {
    latestLocal = now;
    hasSamples = true;
    offset = target = sampleOffset;
  }
}

void ServerTickClock::update(double now) {
  if (!hasSamples) return;
  const double previous = latestLocal;
  latestLocal = std::max(now, latestLocal);
  while (samples.size() > 1 && samples.front().local < now - kWindowSeconds) dropFront();

  bool found = false;
  double best = 0;
  if (newestLocal_ <= now) {
    // No held sample lies after `now`: the best of the ring is the answer.
    found = bestCount_ != 0;
    if (found) best = samples.bySequence(best_[bestFirst_ % best_.size()]).offset;
  } else {
    for (size_t i = 0; i < samples.size(); ++i) {
      const TickSample& sample = samples[i];
      if (sample.local > now) continue;
      if (!found || sample.offset > best) best = sample.offset;
      found = true;
    }
  }
  if (!found) best = target;
  target = best;

  if (best >= offset) {
    offset = best;  // a less delayed sample raises the estimate at once
  } else if (offset - best >= 2 * rate) {
    offset = best;  // two seconds or more behind: take it at once
  } else {
    offset -= std::min(rate * std::max(now - previous, 0.0) * 0.05, offset - best);
  }
}

double ServerTickClock::estimate(double now) {
  if (!hasSamples) return 0;
  if (!std::isfinite(now)) return now * rate + offset;
  update(now);
  return now * rate + offset;
}

void ServerTickClock::reset() {
  samples.clear();
  bestFirst_ = 0;
  bestCount_ = 0;
  newestLocal_ = 0;
  hasSamples = false;
  offset = target = latestLocal = 0;
}

double ServerTickClock::setRate(double ticksPerSecond) {
  const double used =
      std::isfinite(ticksPerSecond) && ticksPerSecond > 0 && ticksPerSecond <= 100 ? ticksPerSecond : 20;
  if (used != rate) {
    rate = used;
    reset();
  }
  return used;
}

void ServerTickClock::addPongSample(double serverTick, double tickAgeMs, double roundTripMs,
                                    double nowSeconds) {
  if (!std::isfinite(serverTick) || !std::isfinite(tickAgeMs) || !std::isfinite(roundTripMs)) return;
  const double elapsedMs = std::max(tickAgeMs, 0.0) + std::max(roundTripMs, 0.0) * 0.5;
  addSample(serverTick + elapsedMs * rate / 1000.0, nowSeconds);
}

}  // namespace vantrel::game
