// Device tiers: the low-tier table over memory, cores and renderer strings, the
// toaster switch, and the slow-device probe's verdicts on synthetic frame feeds.
#include "app/device_tier.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace vantrel_app {
namespace {

constexpr uint32_t kPlentyKiB = 16u * 1024 * 1024;

TEST(GpuTier, MemoryAndCoreRules) {
  struct Case {
    uint32_t kib;
    uint32_t cores;
    const char* renderer;
    bool low;
  };
  for (const Case& c : {
           Case{2621439, 8, "", true},   // just below 2560 MiB
           Case{2621440, 4, "", false},  // exactly 2560 MiB
           Case{1, 8, "", true},
           Case{0, 8, "", false},          // unknown memory does not count
           Case{kPlentyKiB, 2, "", true},  // two cores, whatever the rest
           Case{kPlentyKiB, 1, "Intel(R) UHD Graphics 620", true},
           Case{0, 2, "", true},
           Case{kPlentyKiB, 0, "", false},  // unknown core count
           Case{kPlentyKiB, 3, "", false},
       }) {
    EXPECT_EQ(GpuTierCheck(c.kib, c.cores, c.renderer), c.low) << c.kib << " KiB, " << c.cores << " cores";
  }
}

TEST(GpuTier, RendererStrings) {
  struct Case {
    const char* renderer;
    bool low;
    bool software;
  };
  for (const Case& c : {
           Case{"Intel(R) UHD Graphics 620", false, false},
           Case{"Intel(R) HD Graphics 4000", true, false},
           Case{"Intel(R) HD Graphics", true, false},
           Case{"Intel(R) HD Graphics 520", false, false},
           Case{"Intel(R) HD Graphics P530", false, false},
           Case{"Intel(R) HD Graphics Family 3", false, false},
           Case{"Intel(R) Iris(R) Xe Graphics", false, false},
           Case{"Intel GMA 950", true, false},
           Case{"Mali-T628", true, false},
           Case{"Mali-400 MP", true, false},
           Case{"Mali-G76", false, false},
           Case{"Adreno (TM) 330", true, false},
           Case{"Adreno (TM) 640", false, false},
           Case{"PowerVR SGX 544MP", true, false},
           Case{"Microsoft Basic Render Driver", true, true},
           Case{"llvmpipe (LLVM 15.0.6, 256 bits)", true, true},
           Case{"Google SwiftShader", true, true},
           Case{"SOFTPIPE", true, true},
           Case{"NVIDIA GeForce RTX 3060/PCIe/SSE2", false, false},
           Case{"AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49)", false, false},
           Case{"", false, false},
       }) {
    EXPECT_EQ(GpuTierCheck(kPlentyKiB, 8, c.renderer), c.low) << c.renderer;
    EXPECT_EQ(isSoftwareRenderer(c.renderer), c.software) << c.renderer;
  }
}

TEST(GpuTier, DesktopRendererDescriptionStartsEmpty) {
  EXPECT_EQ(rendererDescription(), "");
  setRendererDescription("Adreno (TM) 330");
  EXPECT_EQ(rendererDescription(), "Adreno (TM) 330");
  EXPECT_TRUE(GpuTierCheck(kPlentyKiB, 8, rendererDescription()));
  setRendererDescription("");
}

TEST(Toaster, SwitchRule) {
  struct Case {
    char override_;
    int mode;
    bool lowTier;
    bool detected;
    bool on;
  };
  for (const Case& c : {
           Case{'0', 1, true, true, false},
           Case{'1', 0, false, false, true},
           Case{0, 1, false, false, true},
           Case{0, 2, false, true, true},
           Case{0, 2, true, false, true},
           Case{0, 2, false, false, false},
           Case{0, 0, true, true, false},
           Case{0, 3, true, true, false},
           Case{'x', 2, false, false, false},
       }) {
    EXPECT_EQ(toasterEnabled(c.override_, c.mode, c.lowTier, c.detected), c.on)
        << int(c.override_) << " mode " << c.mode << " low " << c.lowTier << " detected " << c.detected;
  }
}

TEST(ProbeMedian, UpperMiddleOfSortedCopy) {
  const double four[] = {1, 5, 3, 9};
  EXPECT_EQ(median(four, 4), 5);
  const double three[] = {7, 1, 4};
  EXPECT_EQ(median(three, 3), 4);
  EXPECT_EQ(median(four, 0), 0);
  EXPECT_EQ(median(four, -1), 0);
}

struct Feed {
  int frames = 0;  // frames fed until the verdict (1-based), 0 when none came
  ProbeVerdict verdict;
};

// Feeds the same frame up to `limit` times and reports the frame that gave a result.
Feed feed(SlowDeviceProbe& probe, double intervalMs, double workMs, int limit) {
  Feed f;
  for (int i = 1; i <= limit; ++i) {
    if (probe.addFrame(intervalMs, workMs, f.verdict)) {
      f.frames = i;
      return f;
    }
  }
  return f;
}

TEST(SlowDeviceProbe, SteadyFramesDecideFine) {
  auto probe = std::make_unique<SlowDeviceProbe>();
  ProbeVerdict v;
  // 31 frames of 16 ms are warm-up (496 ms), then 2 s of steady frames.
  for (int i = 0; i < 31; ++i) ASSERT_FALSE(probe->addFrame(16, 5, v));
  const Feed f = feed(*probe, 16, 5, 1000);
  // 125 x 16 ms reaches 2.0 s of steady time (give or take one frame of rounding).
  EXPECT_GE(f.frames, 125);
  EXPECT_LE(f.frames, 126);
  EXPECT_FALSE(f.verdict.slow);
  EXPECT_FALSE(f.verdict.undecided);
  EXPECT_FALSE(f.verdict.byHitches);
  EXPECT_EQ(f.verdict.medianIntervalMs, 16);
  EXPECT_EQ(f.verdict.medianWorkMs, 5);
  EXPECT_EQ(f.verdict.samples, f.frames);
  // Done: later frames are ignored.
  EXPECT_TRUE(probe->done());
  EXPECT_FALSE(probe->addFrame(16, 5, v));
}

TEST(SlowDeviceProbe, SlowSteadyFrames) {
  struct Case {
    double interval;
    double work;
    bool slow;
  };
  for (const Case& c : {Case{60, 10, true}, Case{55, 10, false}, Case{30, 41, true}, Case{30, 40, false},
                        Case{30, 0, false}}) {
    auto probe = std::make_unique<SlowDeviceProbe>();
    const Feed f = feed(*probe, c.interval, c.work, 1000);
    ASSERT_GT(f.frames, 0) << c.interval;
    EXPECT_EQ(f.verdict.slow, c.slow) << c.interval << "/" << c.work;
    EXPECT_FALSE(f.verdict.undecided);
    if (c.work == 0) EXPECT_EQ(f.verdict.medianWorkMs, 0);  // no work samples
  }
}

TEST(SlowDeviceProbe, HitchesDecideSlowAtTheTenth) {
  auto probe = std::make_unique<SlowDeviceProbe>();
  // 150 ms frames: three are warm-up (450 ms), the tenth stored hitch decides.
  const Feed f = feed(*probe, 150, 120, 1000);
  EXPECT_EQ(f.frames, 13);
  EXPECT_TRUE(f.verdict.slow);
  EXPECT_TRUE(f.verdict.byHitches);
  EXPECT_FALSE(f.verdict.undecided);
  EXPECT_EQ(f.verdict.medianIntervalMs, 150);
  EXPECT_EQ(f.verdict.medianWorkMs, 120);
  EXPECT_EQ(f.verdict.samples, 10);
}

TEST(SlowDeviceProbe, HitchesWithoutWorkTimeGiveUp) {
  auto probe = std::make_unique<SlowDeviceProbe>();
  // 104 x 150 ms = 15.6 s is the first total at or above 15.5 s.
  const Feed f = feed(*probe, 150, 0, 1000);
  EXPECT_EQ(f.frames, 104);
  EXPECT_TRUE(f.verdict.undecided);
  EXPECT_FALSE(f.verdict.slow);
  EXPECT_FALSE(f.verdict.byHitches);
  EXPECT_EQ(f.verdict.medianIntervalMs, 0);
  EXPECT_EQ(f.verdict.medianWorkMs, 0);
  EXPECT_EQ(f.verdict.samples, 0);
}

TEST(SlowDeviceProbe, HitchesWithModestWorkDoNotDecide) {
  auto probe = std::make_unique<SlowDeviceProbe>();
  const Feed f = feed(*probe, 150, 80, 1000);  // median work not above 80 ms
  EXPECT_TRUE(f.verdict.undecided);
  EXPECT_EQ(f.frames, 104);
}

TEST(SlowDeviceProbe, IgnoredIntervals) {
  auto probe = std::make_unique<SlowDeviceProbe>();
  ProbeVerdict v;
  v.samples = 77;
  for (double bad : {0.0, -5.0, 1000.0, 5000.0, std::nan("")}) {
    for (int i = 0; i < 100; ++i) EXPECT_FALSE(probe->addFrame(bad, 10, v)) << bad;
  }
  EXPECT_EQ(v.samples, 77);  // untouched
  // None of them counted toward the warm-up: 31 frames of 16 ms still warm up.
  for (int i = 0; i < 31; ++i) ASSERT_FALSE(probe->addFrame(16, 5, v));
  const Feed f = feed(*probe, 16, 5, 1000);
  EXPECT_GE(f.frames, 125);
}

TEST(SlowDeviceProbe, SteadyArrayStopsAtItsCapacity) {
  // 1 ms frames: 2 s of steady time needs 2000 frames, well within 4096; with
  // 0.4 ms frames it needs 5000, beyond the array, and still decides.
  auto probe = std::make_unique<SlowDeviceProbe>();
  const Feed f = feed(*probe, 0.4, 0.1, 20000);
  ASSERT_GT(f.frames, 0);
  EXPECT_FALSE(f.verdict.undecided);
  EXPECT_EQ(f.verdict.samples, SlowDeviceProbe::kMaxSteady);
}

}  // namespace
}  // namespace vantrel_app
