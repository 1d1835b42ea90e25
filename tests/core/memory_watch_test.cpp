#include "core/memory_watch.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "core/log.h"
#include "core/platform.h"
#include "core/props.h"

namespace {

namespace fs = std::filesystem;
namespace MW = vantrel::mem::MemoryWatch;
using namespace std::chrono_literals;
using vantrel::mem::MemoryMapEntry;
using vantrel::mem::MemorySample;
using vantrel::mem::Pressure;

// Lines logged with the tag VantrelMem, message only, from the log file each
// test opens.
std::vector<std::string> memLines() {
  std::vector<std::string> out;
  std::ifstream in(logFilePath());
  for (std::string l; std::getline(in, l);) {
    // "HH:MM:SS.mmm I/VantrelMem: message"
    if (l.compare(12, 15, " I/VantrelMem: ") == 0) out.push_back(l.substr(27));
  }
  return out;
}

class Watch : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path(::testing::TempDir()) / ("memwatch-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    setenv("VANTREL_DEBUG_PROPS", (dir_ / "none.props").c_str(), 1);
    unsetenv("VANTREL_PROP_DEBUG_VANTREL_MEMPROFILE");
    unsetenv("VANTREL_PROP_DEBUG_VANTREL_MEMMAP");
    vantrel::resetPropertiesForTesting();
    MW::resetForTesting();
    vantrel::mem::clearTrimmers();
    closeLogForTesting();
    openLog(false, (dir_ / "logs").string());
    baseline_ = memLines().size();
  }
  void TearDown() override {
    MW::setSampleSourcesForTesting({}, {});
    MW::setRendererStatsSource({});
    MW::resetForTesting();
    vantrel::mem::clearTrimmers();
    vantrel::resetPropertiesForTesting();
    unsetenv("VANTREL_DEBUG_PROPS");
    unsetenv("VANTREL_DIAG");
    closeLogForTesting();
    fs::remove_all(dir_);
  }

  void meminfo(const std::string& text) {
    std::ofstream(dir_ / "meminfo") << text;
    MW::setMeminfoPathForTesting((dir_ / "meminfo").string());
  }
  std::vector<std::string> newLines() {
    auto all = memLines();
    return std::vector<std::string>(all.begin() + std::min(baseline_, all.size()), all.end());
  }

  fs::path dir_;
  size_t baseline_ = 0;
};

TEST_F(Watch, ProfileFollowsInstalledMemoryAndTheProperty) {
  const std::string desktop8000 =
      "profile desktop (RAM 8000 MB): actor cache 512 MB, PSS targets town 0 / combat 0 / hard 0 MB";
  const std::string low8000 = "profile low (RAM 8000 MB): actor cache 20 MB, PSS targets town 280 / combat 330 / hard 400 MB";
  struct Case {
    long long memTotalKiB;
    const char* property;  // null: not set
    std::string line;
  } cases[] = {
      {8000 * 1024, nullptr, desktop8000},
      {8000 * 1024, "low", low8000},
      {8000 * 1024, "LOW", desktop8000},
      {8000 * 1024, "max", desktop8000},
      {8000 * 1024, "normal", "profile normal (RAM 8000 MB): actor cache 40 MB, PSS targets town 300 / combat 350 / hard 450 MB"},
      {3000 * 1024, nullptr, "profile low (RAM 3000 MB): actor cache 20 MB, PSS targets town 280 / combat 330 / hard 400 MB"},
      {3000 * 1024, "desktop", "profile desktop (RAM 3000 MB): actor cache 512 MB, PSS targets town 0 / combat 0 / hard 0 MB"},
      {3584 * 1024 + 1023, nullptr, "profile low (RAM 3584 MB): actor cache 20 MB, PSS targets town 280 / combat 330 / hard 400 MB"},
      {3585 * 1024, nullptr, "profile normal (RAM 3585 MB): actor cache 40 MB, PSS targets town 300 / combat 350 / hard 450 MB"},
      {4000 * 1024, nullptr, "profile normal (RAM 4000 MB): actor cache 40 MB, PSS targets town 300 / combat 350 / hard 450 MB"},
      {4096 * 1024, nullptr, "profile normal (RAM 4096 MB): actor cache 40 MB, PSS targets town 300 / combat 350 / hard 450 MB"},
      {4097 * 1024, nullptr, "profile desktop (RAM 4097 MB): actor cache 512 MB, PSS targets town 0 / combat 0 / hard 0 MB"},
  };
  for (const auto& c : cases) {
    vantrel::resetPropertiesForTesting();
    if (c.property) vantrel::systemPropertySet("debug.vantrel.memprofile", c.property);
    meminfo("MemTotalX:   1 kB\nMemFree:         5000 kB\nMemTotal:       " + std::to_string(c.memTotalKiB) +
            " kB\nMemAvailable:   1 kB\n");
    MW::chooseProfile();
    ASSERT_FALSE(memLines().empty());
    EXPECT_EQ(memLines().back(), c.line) << c.memTotalKiB << " " << (c.property ? c.property : "-");
  }
}

TEST_F(Watch, LowProfileValuesAndRegistriesClearedAtStart) {
  vantrel::mem::MemoryRegistry::instance().registerReporter("old", [] { return 1LL << 30; });
  vantrel::mem::registerTrimmer(vantrel::mem::trimmers(), "old", 1, 0, [](Pressure) { return 0LL; }, nullptr);
  vantrel::systemPropertySet("debug.vantrel.memprofile", "low");
  MW::chooseProfile();
  const auto& p = MW::profile();
  EXPECT_EQ(p.kind, vantrel::mem::kProfileLow);
  EXPECT_EQ(p.actorTextureBudget, 20ull << 20);
  EXPECT_EQ(p.actorTextureFloor, 8ull << 20);
  EXPECT_EQ(p.pssHardMiB, 400u);
  EXPECT_EQ(vantrel::mem::MemoryRegistry::instance().counterLine(0).find("old="), std::string::npos);
  EXPECT_TRUE(vantrel::mem::trimmers().items.empty());
}

TEST_F(Watch, WithoutMeminfoTheSystemMemoryCounts) {
  MW::setMeminfoPathForTesting((dir_ / "missing").string());
  EXPECT_EQ(vantrel::mem::meminfoMiB("MemTotal"), 0);
  MW::chooseProfile();
  long long ram = vantrel::totalMemoryKiB() / 1024;
  ASSERT_GT(ram, 0);
  EXPECT_NE(memLines().back().find("(RAM " + std::to_string(ram) + " MB)"), std::string::npos) << memLines().back();
}

TEST_F(Watch, TrimForLevelRunsTheTrimmersFromLevelFive) {
  std::vector<int> seen;
  vantrel::mem::registerTrimmer(
      vantrel::mem::trimmers(), "actor", 20, 1,
      [&](Pressure p) {
        seen.push_back(static_cast<int>(p));
        return 5000LL;
      },
      nullptr);
  MW::trimForLevel(4);
  EXPECT_TRUE(seen.empty());
  EXPECT_TRUE(newLines().empty());

  MW::trimForLevel(5);
  MW::trimForLevel(80);
  EXPECT_EQ(seen, (std::vector<int>{1, 4}));
  EXPECT_EQ(newLines(), (std::vector<std::string>{
                            "TRIM level 5 (moderate): actor:4kb | pss before 0 MB (last sample)",
                            "TRIM level 80 (background): actor:4kb | pss before 0 MB (last sample)",
                        }));
  MW::stopSampler();  // the trims started it
}

// Sample sources that count their calls, so a test can wait for each sample.
struct CountingSources {
  std::atomic<int> samples{0}, maps{0};
  MemorySample value;  // what the sample source returns
  std::vector<MemoryMapEntry> map;
  int base = 0;  // samples finished before install

  void install() {
    base = MW::samplesCompletedForTesting();
    MW::setSampleSourcesForTesting(
        [this] {
          samples.fetch_add(1);
          return value;
        },
        [this] {
          maps.fetch_add(1);
          return map;
        });
  }
  // Waits until the sampler has finished (taken and stored) at least `n`
  // samples. A tick may already have handled the newest one and asked for more.
  void waitForSamples(int n) {
    for (int i = 0; i < 1000 && MW::samplesCompletedForTesting() - base < n; ++i) std::this_thread::sleep_for(10ms);
    ASSERT_GE(MW::samplesCompletedForTesting() - base, n);
  }
};

TEST_F(Watch, DesktopSamplesAreNeverValid) {
  setenv("VANTREL_DIAG", "1", 1);
  CountingSources src;
  src.value = vantrel::mem::sampleProcessMemory();  // the desktop's own answer
  EXPECT_FALSE(src.value.valid);
  EXPECT_TRUE(vantrel::mem::sampleMemoryMap().empty());
  src.install();
  vantrel::systemPropertySet("debug.vantrel.memprofile", "normal");  // a hard limit to pass
  MW::chooseProfile();
  baseline_ = memLines().size();
  for (int i = 0; i < 4; ++i) {
    MW::tick(i * 10.0);
    src.waitForSamples(i + 1);
    MW::tick(i * 10.0 + 1);
  }
  EXPECT_EQ(MW::lastPssKiB(), 0);
  EXPECT_EQ(MW::peakPssKiB(), 0);
  EXPECT_TRUE(newLines().empty());
  MW::stopSampler();
}

TEST_F(Watch, MapIsAskedForEvery30SecondsOrAlwaysWithTheSwitch) {
  for (bool mapSwitch : {false, true}) {
    MW::resetForTesting();
    vantrel::resetPropertiesForTesting();
    if (mapSwitch) vantrel::systemPropertySet("debug.vantrel.memmap", "1");
    MW::chooseProfile();
    CountingSources src;
    src.install();
    // Requests at 0, 10, 20, 30, 40; ticks in between ask for nothing.
    std::vector<int> mapsAfter;
    for (int i = 0; i < 5; ++i) {
      MW::tick(i * 10.0);
      src.waitForSamples(i + 1);
      MW::tick(i * 10.0 + 9.9);
      mapsAfter.push_back(src.maps.load());
    }
    EXPECT_EQ(src.samples.load(), 5);
    if (mapSwitch) EXPECT_EQ(mapsAfter, (std::vector<int>{1, 2, 3, 4, 5}));
    else EXPECT_EQ(mapsAfter, (std::vector<int>{1, 1, 1, 2, 2}));

    // Trims ask for a sample without a map.
    int maps = src.maps.load();
    MW::trimForLevel(15);
    src.waitForSamples(6);
    EXPECT_EQ(src.maps.load(), maps);
    MW::stopSampler();
    MW::setSampleSourcesForTesting({}, {});
  }
}

TEST_F(Watch, ValidSampleLinesAndTheHardLimitTrim) {
  setenv("VANTREL_DIAG", "1", 1);
  vantrel::systemPropertySet("debug.vantrel.memprofile", "normal");  // hard limit 450 MB
  MW::chooseProfile();
  vantrel::mem::MemoryRegistry::instance().registerReporter("world.tex_gpu", [] { return 3LL << 20; });
  int trims = 0;
  vantrel::mem::registerTrimmer(
      vantrel::mem::trimmers(), "actor", 20, 1,
      [&](Pressure p) {
        EXPECT_EQ(p, Pressure::Critical);
        ++trims;
        return 2048LL * 1024;
      },
      nullptr);
  MW::setRendererStatsSource([](vantrel::mem::RendererMemoryStats& s) {
    s.transientVbUsed = 3 << 20;
    s.transientIbUsed = 1 << 19;
    s.numTextures = 12;
    s.numVertexBuffers = 3;
    s.numIndexBuffers = 4;
    s.numDynamicVertexBuffers = 1;
    s.numDynamicIndexBuffers = 2;
    s.numFrameBuffers = 5;
    return true;
  });

  CountingSources src;
  src.value = {460 * 1024 + 512, 300 * 1024, 100 * 1024, 10 * 1024, 200 * 1024, 0, true};
  for (int i = 0; i < 16; ++i) src.map.push_back({"r" + std::to_string(i), 4096, 1024, 512});
  src.map[1].size = 2047;  // too small: ends the list
  src.install();
  baseline_ = memLines().size();

  MW::tick(100.0);
  src.waitForSamples(1);
  MW::tick(100.5);
  EXPECT_EQ(MW::lastPssKiB(), 460 * 1024 + 512);
  EXPECT_EQ(MW::peakPssKiB(), 460 * 1024 + 512);
  EXPECT_EQ(trims, 1);
  auto lines = newLines();
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], "MEM pss 460 (anon 300 file 100 shmem 10) priv_dirty 200 swap 0 | bgfx.transient_ib_peak=0.5 "
                      "bgfx.transient_vb_peak=3.0 world.tex_gpu=3.0");
  EXPECT_EQ(lines[1], "BGFX transient peak vb 3072 KB ib 512 KB, objects: tex 12 vb 3 ib 4 dyn 1/2 fb 5");
  EXPECT_EQ(lines[2], "MEMMAP r0=4.0(d1.0,a0.5)");
  EXPECT_EQ(lines[3], "PSS 460 MB above the hard limit 450 MB: critical trim");
  EXPECT_EQ(lines[4], "TRIM level 15 (critical): actor:2048kb | pss before 460 MB (last sample)");

  // The trim's own sample arrives: no second critical trim within 60 seconds,
  // and at most 14 map entries once the small one is gone.
  src.map[1].size = 4096;
  src.waitForSamples(2);
  MW::tick(110.0);  // the next sample, without a map (the last map was 10 s ago)
  src.waitForSamples(3);
  MW::tick(111.0);
  EXPECT_EQ(trims, 1);
  MW::tick(140.0);  // 40 s after the first map: with a map
  src.waitForSamples(4);
  MW::tick(141.0);
  lines = newLines();
  ASSERT_FALSE(lines.empty());
  std::string last = lines.back();
  EXPECT_EQ(last.rfind("MEMMAP r0=", 0), 0u) << last;
  EXPECT_NE(last.find(" r13="), std::string::npos) << last;
  EXPECT_EQ(last.find(" r14="), std::string::npos) << last;
  EXPECT_EQ(trims, 1);
  MW::tick(170.0);  // more than 60 s after the critical trim
  src.waitForSamples(5);
  MW::tick(171.0);
  EXPECT_EQ(trims, 2);
  lines = newLines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "PSS 460 MB above the hard limit 450 MB: critical trim"), 2);
  MW::stopSampler();
}

TEST_F(Watch, TransientPeaksNeverGoDown) {
  int64_t used = 0;
  MW::setRendererStatsSource([&](vantrel::mem::RendererMemoryStats& s) {
    s.transientVbUsed = used;
    s.transientIbUsed = used / 2;
    return true;
  });
  auto* vb = vantrel::mem::MemoryRegistry::instance().counter("bgfx.transient_vb_peak");
  auto* ib = vantrel::mem::MemoryRegistry::instance().counter("bgfx.transient_ib_peak");
  // Counters live for the whole process: start above what they hold already.
  const int64_t base = std::max(vb->peak.load(), 2 * ib->peak.load()) + 2;
  int64_t expectVb = 0;
  for (int64_t u : {1000, 500, 4000, 0, 3999}) {
    used = base + u;
    MW::tick(1.0);
    expectVb = std::max(expectVb, base + u);
    EXPECT_EQ(vb->value.load(), expectVb);
    EXPECT_EQ(vb->peak.load(), expectVb);
    EXPECT_EQ(ib->peak.load(), expectVb / 2);
  }
  MW::stopSampler();
}

TEST_F(Watch, SamplerStopsAndStartsAgain) {
  CountingSources src;
  src.install();
  MW::requestSample(false);
  src.waitForSamples(1);
  MW::stopSampler();
  MW::stopSampler();  // a second stop is harmless
  MW::requestSample(true);
  src.waitForSamples(2);
  EXPECT_EQ(src.maps.load(), 1);
  MW::stopSampler();
}

}  // namespace
