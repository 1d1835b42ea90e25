#include "game/world/tick_clock.h"

#include <algorithm>
#include <cmath>

namespace vantrel::game {

void ServerTickClock::addSample(double serverTick, double now) {
  if (!std::isfinite(serverTick) || !std::isfinite(now)) return;
  if (!hasSamples || serverTick > highestTick) highestTick = serverTick;
  const double sampleOffset = serverTick - now * rate;
  samples.push_back({now, sampleOffset});
  if (samples.size() > kMaxSamples) samples.pop_front();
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
  while (samples.size() > 1 && samples.front().local < now - kWindowSeconds) samples.pop_front();

  bool found = false;
  double best = 0;
  for (const TickSample& sample : samples) {
    if (sample.local > now) continue;
    if (!found || sample.offset > best) best = sample.offset;
    found = true;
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
