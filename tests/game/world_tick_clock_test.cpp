#include <gtest/gtest.h>

#include <cmath>

#include "game/world/tick_clock.h"

using vantrel::game::ServerTickClock;

TEST(WorldTickClock, EstimateRisesAtOnceFromALessDelayedSample) {
  ServerTickClock clock;
  EXPECT_EQ(clock.estimate(5), 0);  // no samples
  clock.addSample(1000, 0);
  clock.addSample(1020, 1.0);
  EXPECT_DOUBLE_EQ(clock.estimate(2.0), 1040);
  clock.addSample(1050, 2.0);
  EXPECT_DOUBLE_EQ(clock.estimate(2.0), 1050);
  EXPECT_EQ(clock.highestTick, 1050);
}

TEST(WorldTickClock, LaterSamplesLowerTheEstimateSlowlyAfterTheBestLeavesTheWindow) {
  ServerTickClock clock;
  clock.addSample(1000, 0);  // offset 1000
  // Delayed by 10 ticks each: offset 990, while the best sample is in the window.
  clock.addSample(1010, 1.0);
  EXPECT_DOUBLE_EQ(clock.estimate(2.0), 1040);
  clock.addSample(1050, 3.0);
  EXPECT_DOUBLE_EQ(clock.estimate(3.0), 1060);
  // At 3.5 the first sample (t 0) is out of the 3 s window: the estimate falls
  // by at most 5 % of the elapsed ticks (20 * 0.5 * 0.05 = 0.5).
  EXPECT_DOUBLE_EQ(clock.estimate(3.5), 3.5 * 20 + 1000 - 0.5);
}

TEST(WorldTickClock, DropOfTwoSecondsOfTicksIsTakenAtOnce) {
  ServerTickClock clock;
  clock.addSample(1000, 0);
  clock.addSample(1040, 4.0);  // 40 ticks behind the line of the first sample
  EXPECT_DOUBLE_EQ(clock.estimate(4.0), 1000 + 80 - 40);
}

TEST(WorldTickClock, KeepsAtMost512SamplesAndIgnoresNonFinite) {
  ServerTickClock clock;
  for (int i = 0; i < 513; ++i) clock.addSample(i, 0.001 * i);
  ASSERT_EQ(clock.samples.size(), 512u);
  EXPECT_DOUBLE_EQ(clock.samples.front().local, 0.001);
  clock.addSample(NAN, 1);
  clock.addSample(1, INFINITY);
  EXPECT_EQ(clock.samples.size(), 512u);
  clock.reset();
  EXPECT_FALSE(clock.hasSamples);
  EXPECT_EQ(clock.estimate(1), 0);
  EXPECT_EQ(clock.highestTick, 512);  // kept until the next sample
  clock.addSample(7, 0);
  EXPECT_EQ(clock.highestTick, 7);
}
