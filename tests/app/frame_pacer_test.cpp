#include "app/session/frame_pacer.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using vantrel_app::FramePacer;

// Feeds frame start times built from a repeating pattern of spacings.
double feed(FramePacer& p, double t, const std::vector<double>& pattern, int count) {
  for (int i = 0; i < count; ++i) {
    p.sampleVsync(t);
    t += pattern[static_cast<size_t>(i) % pattern.size()];
  }
  return t;
}

TEST(FramePacerHelpers, PercentileAndTrimmedMean) {
  const double s[] = {5, 1, 4, 2, 3};
  EXPECT_EQ(vantrel_app::percentileOf(s, 5, 0.5), 3);  // index ceil(2.5)-1 = 2
  EXPECT_EQ(vantrel_app::percentileOf(s, 5, 0.1), 1);  // index 0
  EXPECT_EQ(vantrel_app::percentileOf(s, 5, 0.0), 1);  // ceil(0)-1 clamps to 0
  EXPECT_EQ(vantrel_app::percentileOf(s, 5, 1.0), 5);
  EXPECT_EQ(vantrel_app::percentileOf(s, 5, 0.75), 4);  // index ceil(3.75)-1 = 3
  EXPECT_EQ(vantrel_app::percentileOf(s, 0, 0.5), 0);
  const double t[] = {8, 10, 12.5, 13, 30};
  EXPECT_DOUBLE_EQ(vantrel_app::trimmedMean(t, 5, 10), (8 + 10 + 12.5) / 3);  // bounds inclusive
  EXPECT_EQ(vantrel_app::trimmedMean(t, 5, 100), 100);                        // none in range
  EXPECT_EQ(vantrel_app::trimmedMean(t, 0, 7), 7);
}

TEST(FramePacerRefresh, EstimateFromSyntheticFrameTimings) {
  struct Case {
    const char* name;
    std::vector<double> pattern;
    double expect;
  } cases[] = {
      {"steady 60 Hz", {16.667}, 16.667},
      {"steady 144 Hz", {6.944}, 6.944},
      {"jittered 60 Hz", {16.2, 17.1, 16.6, 16.8}, (16.2 + 17.1 + 16.6 + 16.8) / 4},
      // Most frames every second refresh: the median is a multiple of the low cluster.
      {"clusters 16.7 and 33.3", {16.7, 33.3, 33.3}, 16.7},
      // 25 / 16.7 is not within 10 % of a whole multiple: the median cluster wins.
      {"clusters 16.7 and 25", {16.7, 25, 25}, 25},
      // Spacings of 2 ms or less and 60 ms or more never enter the ring.
      {"outliers ignored", {10, 1.5, 2.0, 60.0, 250.0}, 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FramePacer p;
    feed(p, 1000, c.pattern, 200);
    EXPECT_NEAR(p.refreshMs, c.expect, 1e-6);
  }
}

TEST(FramePacerRefresh, NoEstimateWithoutTwoTimestamps) {
  FramePacer p;
  p.sampleVsync(100);
  EXPECT_EQ(p.refreshMs, 0);
  p.forgetPrevious();
  p.sampleVsync(116);  // the gap after a forgotten timestamp is never measured
  EXPECT_EQ(p.refreshMs, 0);
  p.sampleVsync(132);
  EXPECT_EQ(p.refreshMs, 16);
}

TEST(FramePacerRefresh, FullRingReestimatesEveryEighthSample) {
  FramePacer p;
  double t = feed(p, 0, {20}, 121) - 20;  // 120 spacings of 20 ms fill the ring; t is the last frame
  ASSERT_EQ(p.refreshMs, 20);
  // From now on frames come every 10 ms. The 15th new spacing is the first
  // estimate with the 10 ms cluster at the 10th percentile (20 = 2 x 10).
  for (int i = 1; i <= 15; ++i) {
    t += 10;
    p.sampleVsync(t);
    if (i < 15) {
      EXPECT_EQ(p.refreshMs, 20) << i;
    }
  }
  EXPECT_EQ(p.refreshMs, 10);
}

TEST(FramePacerRun, Gating) {
  struct Step {
    double now;
    bool expect;
  };
  struct Case {
    const char* name;
    double refresh;  // sampled beforehand, 0 for none
    double cap;
    bool pacing;
    int divisor;
    std::vector<Step> steps;
  } cases[] = {
      {"no cap, no estimate: always", 0, 0, true, 1, {{100, true}, {100, true}, {100.1, true}}},
      {"negative cap counts as none", 0, -5, true, 1, {{100, true}, {100.2, true}}},
      {"cap 10 without estimate", 0, 10, true, 1, {{100, true}, {109.4, false}, {109.5, true}, {110, false}}},
      {"cap 0.5 never holds back", 0, 0.5, true, 1, {{100, true}, {100, true}}},
      {"cap of two refreshes", 16, 32, true, 1, {{100, true}, {123.9, false}, {124, true}}},
      {"cap just above one refresh counts as one", 16, 18, true, 1, {{100, true}, {100.1, true}}},
      {"cap 0.15 refresh above one is two", 16, 18.5, true, 1, {{100, true}, {123.9, false}, {124, true}}},
      {"divisor 3 with pacing", 16, 0, true, 3, {{100, true}, {139.9, false}, {140, true}}},
      {"divisor 3 without pacing", 16, 0, false, 3, {{100, true}, {100.5, true}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FramePacer p;
    if (c.refresh > 0) feed(p, 0, {c.refresh}, 30);
    ASSERT_EQ(p.refreshMs, c.refresh);
    p.divisor = c.divisor;
    for (const auto& s : c.steps) EXPECT_EQ(p.shouldRun(s.now, c.cap, c.pacing), s.expect) << "at " << s.now;
    EXPECT_EQ(p.capMs, c.cap > 0 ? c.cap : 0);
  }
}

// One evaluation window: samples inside the window, then one a full second
// after the window opened, which evaluates.
int32_t window(FramePacer& p, double& t, double work) {
  for (int i = 1; i <= 25; ++i) p.adapt(work, t + i);
  t += 1001;
  return p.adapt(work, t);
}

TEST(FramePacerAdapt, EvaluationNeedsASecondAndEnoughSamples) {
  FramePacer p;
  EXPECT_EQ(p.medianWorkMs, -1);
  for (int i = 0; i < 19; ++i) p.adapt(5, i * 1000.0 / 18);  // 19th sample at 1000 ms
  EXPECT_EQ(p.medianWorkMs, -1);
  p.adapt(7, 1010);  // the 20th evaluates
  EXPECT_EQ(p.medianWorkMs, 5);

  FramePacer q;
  for (int i = 0; i < 40; ++i) q.adapt(0, i * 100.0);  // zero work adds nothing
  EXPECT_EQ(q.medianWorkMs, -1);
  q.adapt(-3, 5000);
  EXPECT_EQ(q.medianWorkMs, -1);
}

TEST(FramePacerAdapt, DivisorFollowsWorkTimes) {
  struct Case {
    const char* name;
    double refresh;
    int startDivisor;
    std::vector<double> works;  // one evaluation window each
    std::vector<int> divisors;  // divisor after each window
  } cases[] = {
      {"slow work votes once, then jumps to 3", 16, 1, {40, 40, 40}, {1, 3, 3}},
      {"a 16.7 ms display with 40 ms of work", 16.7, 1, {40, 40}, {1, 3}},
      {"never above the maximum", 16, 1, {100, 100}, {1, 4}},
      {"an interrupted rise starts its votes again", 16, 1, {40, 5, 40, 40}, {1, 1, 1, 3}},
      {"falls one step after five windows",
       16,
       3,
       {5, 5, 5, 5, 5, 5, 5, 5, 5, 5},
       {3, 3, 3, 3, 2, 2, 2, 2, 2, 1}},
      {"hysteresis keeps 2 while work is near one refresh",
       16,
       2,
       {15, 15, 15, 15, 15, 15},
       {2, 2, 2, 2, 2, 2}},
      {"a settled window resets the fall votes",
       16,
       2,
       {5, 5, 5, 5, 20, 5, 5, 5, 5, 5},
       {2, 2, 2, 2, 2, 2, 2, 2, 2, 1}},
      {"no refresh estimate: always 1", 0, 1, {100, 100, 100}, {1, 1, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FramePacer p;
    if (c.refresh > 0) feed(p, 0, {c.refresh}, 30);
    p.divisor = c.startDivisor;
    double t = 10000;
    for (size_t i = 0; i < c.works.size(); ++i) {
      EXPECT_EQ(window(p, t, c.works[i]), c.divisors[i]) << "window " << i;
      EXPECT_EQ(p.medianWorkMs, c.works[i]);
    }
  }
}

TEST(FramePacerAdapt, FewerSamplesSufficeAtHigherDivisors) {
  FramePacer p;
  feed(p, 0, {16}, 30);
  p.divisor = 4;
  for (int i = 0; i < 4; ++i) p.adapt(50, 10000 + i);
  p.adapt(50, 11001);  // 5 samples: 20 / 4 is enough
  EXPECT_EQ(p.medianWorkMs, 50);
  p.divisor = 3;
  for (int i = 0; i < 5; ++i) p.adapt(60, 11002 + i);
  p.adapt(60, 12002);  // 6 samples are fewer than 20 / 3
  EXPECT_EQ(p.medianWorkMs, 50);
  p.adapt(60, 12003);
  EXPECT_EQ(p.medianWorkMs, 60);
}

}  // namespace
