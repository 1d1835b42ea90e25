// The clock keeps the best sample of its window without scanning every sample;
// its estimates must stay those of the plain rule: the best offset among the
// held samples not later than the time asked about.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <random>

#include "game/world/tick_clock.h"

using vantrel::game::ServerTickClock;

namespace {

// The rule written plainly: every sample held, every one scanned.
struct PlainClock {
  double rate = 20;
  bool hasSamples = false;
  double offset = 0, target = 0, latestLocal = 0;
  std::deque<std::pair<double, double>> samples;  // local, offset

  void addSample(double tick, double now) {
    const double o = tick - now * rate;
    samples.push_back({now, o});
    if (samples.size() > ServerTickClock::kMaxSamples) samples.pop_front();
    if (hasSamples) {
      update(now);
    } else {
      latestLocal = now;
      hasSamples = true;
      offset = target = o;
    }
  }
  void update(double now) {
    const double previous = latestLocal;
    latestLocal = std::max(now, latestLocal);
    while (samples.size() > 1 && samples.front().first < now - ServerTickClock::kWindowSeconds)
      samples.pop_front();
    bool found = false;
    double best = 0;
    for (const auto& [local, o] : samples) {
      if (local > now) continue;
      if (!found || o > best) best = o;
      found = true;
    }
    if (!found) best = target;
    target = best;
    if (best >= offset || offset - best >= 2 * rate) {
      offset = best;
    } else {
      offset -= std::min(rate * std::max(now - previous, 0.0) * 0.05, offset - best);
    }
  }
  double estimate(double now) {
    if (!hasSamples) return 0;
    update(now);
    return now * rate + offset;
  }
};

}  // namespace

TEST(WorldTickClockWindow, MatchesThePlainRuleOnJitteredAndOutOfOrderSamples) {
  struct Case {
    const char* name;
    double backwardsChance;  // how often a sample or a question goes back in time
    double gapSeconds;       // longest pause between samples
  };
  const Case cases[] = {
      {"steady stream", 0, 0.02}, {"sparse stream", 0, 1.5}, {"times going back", 0.2, 0.3}};
  for (const Case& c : cases) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> unit(0, 1);
    ServerTickClock clock;
    PlainClock plain;
    double now = 100;
    for (int step = 0; step < 4000; ++step) {
      now += unit(rng) * c.gapSeconds;
      const double at = unit(rng) < c.backwardsChance ? now - unit(rng) * 2 : now;
      const double tick = std::floor(at * 20 + 5000 - unit(rng) * 30);
      if (step % 3 != 2) {
        clock.addSample(tick, at);
        plain.addSample(tick, at);
      } else {
        ASSERT_DOUBLE_EQ(clock.estimate(at), plain.estimate(at)) << c.name << " step " << step;
      }
      ASSERT_EQ(clock.samples.size(), plain.samples.size()) << c.name << " step " << step;
      if (step == 2500) {
        clock.reset();
        plain = PlainClock{};
      }
    }
  }
}
