#include "core/memory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using vantrel::mem::MemoryEntry;
using vantrel::mem::MemoryRegistry;
using vantrel::mem::Pressure;

class Registry : public ::testing::Test {
 protected:
  void SetUp() override { MemoryRegistry::instance().clearReporters(); }
  void TearDown() override { MemoryRegistry::instance().clearReporters(); }
  MemoryRegistry& reg = MemoryRegistry::instance();
};

std::vector<std::string> names(const std::vector<MemoryEntry>& entries) {
  std::vector<std::string> out;
  for (const auto& e : entries) out.push_back(e.name);
  return out;
}

const MemoryEntry* find(const std::vector<MemoryEntry>& entries, const std::string& name) {
  for (const auto& e : entries)
    if (e.name == name) return &e;
  return nullptr;
}

TEST_F(Registry, SnapshotListsCountersAndReportersByNameWithTheirPeaks) {
  long long world = 300;
  reg.registerReporter("world.tex_gpu", [&] { return world; });
  reg.registerReporter("actor.gpu_tex", [] { return 7LL; });
  reg.registerReporter("empty", nullptr);
  vantrel::mem::MemoryCounter* vb = reg.counter("bgfx.transient_vb_peak");
  EXPECT_EQ(reg.counter("bgfx.transient_vb_peak"), vb);  // one cell per name
  vb->value = 64;
  vb->raisePeak(128);
  vb->raisePeak(96);  // a peak never goes down

  auto snap = reg.snapshot();
  EXPECT_EQ(names(snap), (std::vector<std::string>{"actor.gpu_tex", "bgfx.transient_vb_peak", "empty", "world.tex_gpu"}));
  EXPECT_EQ(find(snap, "bgfx.transient_vb_peak")->bytes, 64);
  EXPECT_EQ(find(snap, "bgfx.transient_vb_peak")->peak, 128);
  EXPECT_EQ(find(snap, "empty")->bytes, 0);

  world = 100;
  snap = reg.snapshot();
  EXPECT_EQ(find(snap, "world.tex_gpu")->bytes, 100);
  EXPECT_EQ(find(snap, "world.tex_gpu")->peak, 300);

  // Registering again under one name keeps one entry, the new function and the
  // old peak.
  reg.registerReporter("world.tex_gpu", [] { return 50LL; });
  snap = reg.snapshot();
  EXPECT_EQ(snap.size(), 4u);
  EXPECT_EQ(find(snap, "world.tex_gpu")->bytes, 50);
  EXPECT_EQ(find(snap, "world.tex_gpu")->peak, 300);

  // Clearing drops reporters but keeps counters and their cells.
  reg.clearReporters();
  snap = reg.snapshot();
  EXPECT_EQ(names(snap), (std::vector<std::string>{"bgfx.transient_vb_peak"}));
  EXPECT_EQ(reg.counter("bgfx.transient_vb_peak"), vb);
}

TEST_F(Registry, ReportersMayUseTheRegistryThemselves) {
  // Reporters run outside the registry lock; one that touches the registry
  // (or takes a lock that a registering thread holds) must not deadlock.
  reg.registerReporter("self", [this] {
    reg.counter("from.reporter")->value = 1;
    reg.registerReporter("self", [] { return 2LL; });
    return 1LL;
  });
  auto snap = reg.snapshot();
  ASSERT_NE(find(snap, "self"), nullptr);
  EXPECT_EQ(find(snap, "self")->bytes, 1);
  EXPECT_EQ(find(reg.snapshot(), "self")->bytes, 2);
}

TEST_F(Registry, CounterLineShowsEntriesFromTheMinimumInMiB) {
  reg.registerReporter("small", [] { return 100'000LL; });
  reg.registerReporter("textures", [] { return 3'145'728LL; });
  reg.registerReporter("edge", [] { return 262'144LL; });
  reg.registerReporter("clips", [] { return 1'572'864LL; });
  EXPECT_EQ(reg.counterLine(262'144), "clips=1.5 edge=0.2 textures=3.0");
  EXPECT_EQ(reg.counterLine(1LL << 40), "");
}

class Trimmers : public ::testing::Test {
 protected:
  void SetUp() override { vantrel::mem::clearTrimmers(); }
  void TearDown() override { vantrel::mem::clearTrimmers(); }

  void add(const std::string& name, int order, int minPressure, long long freed) {
    vantrel::mem::registerTrimmer(
        vantrel::mem::trimmers(), name, order, minPressure,
        [this, name, freed](Pressure p) {
          calls.push_back(name + "@" + vantrel::mem::pressureName(static_cast<int>(p)));
          return freed;
        },
        [this, name] { calls.push_back("restore " + name); });
  }
  std::vector<std::string> calls;
};

TEST_F(Trimmers, RunInOrderFromTheirMinimumPressure) {
  add("actor", 20, 1, 5'000);
  add("effects", 10, 2, 3 << 20);
  add("fonts", 20, 0, 1023);  // same order as "actor": registration order holds
  vantrel::mem::registerTrimmer(vantrel::mem::trimmers(), "no-trim", 5, 0, nullptr, nullptr);

  EXPECT_EQ(vantrel::mem::trimAll(Pressure::Moderate), "actor:4kb fonts:0kb");
  EXPECT_EQ(calls, (std::vector<std::string>{"actor@moderate", "fonts@moderate"}));
  calls.clear();
  EXPECT_EQ(vantrel::mem::trimAll(Pressure::Critical), "effects:3072kb actor:4kb fonts:0kb");
  EXPECT_EQ(calls, (std::vector<std::string>{"effects@critical", "actor@critical", "fonts@critical"}));
}

TEST_F(Trimmers, NothingToRunGivesAnEmptyReport) {
  add("actor", 20, 1, 5'000);
  EXPECT_EQ(vantrel::mem::trimAll(Pressure::None), "");
  EXPECT_TRUE(calls.empty());
}

TEST_F(Trimmers, RestoreRunsOnceAfterATrim) {
  add("actor", 20, 1, 0);
  add("effects", 10, 3, 0);
  vantrel::mem::restoreAll();  // nothing trimmed yet
  EXPECT_TRUE(calls.empty());

  vantrel::mem::trimAll(Pressure::Moderate);
  calls.clear();
  vantrel::mem::restoreAll();  // every restore, whatever its minimum pressure
  EXPECT_EQ(calls, (std::vector<std::string>{"restore effects", "restore actor"}));
  calls.clear();
  vantrel::mem::restoreAll();
  EXPECT_TRUE(calls.empty());

  // A trim at pressure none still counts for nothing.
  vantrel::mem::trimAll(Pressure::None);
  vantrel::mem::restoreAll();
  EXPECT_TRUE(calls.empty());
}

TEST_F(Trimmers, LongNamesAreCutOnACodePointBoundary) {
  std::string e = "\xC3\xA9";
  std::string name = "xy";
  for (int i = 0; i < 50; ++i) name += e;
  vantrel::mem::registerTrimmer(vantrel::mem::trimmers(), name, 0, 0, [](Pressure) { return 0LL; }, nullptr);
  std::string expect = "xy";
  for (int i = 0; i < 46; ++i) expect += e;  // 94 of the 95 bytes a piece may hold
  EXPECT_EQ(vantrel::mem::trimAll(Pressure::Low), expect);
}

TEST(Pressure, LevelsAndNames) {
  struct Case {
    int level;
    int pressure;
    const char* name;
  } cases[] = {
      {-1, 0, "none"},    {4, 0, "none"},     {5, 1, "moderate"},    {9, 1, "moderate"},
      {10, 2, "low"},     {14, 2, "low"},     {15, 3, "critical"},   {19, 3, "critical"},
      {20, 4, "background"}, {40, 4, "background"}, {80, 4, "background"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(vantrel::mem::pressureForTrimLevel(c.level), c.pressure) << c.level;
    EXPECT_STREQ(vantrel::mem::pressureName(c.pressure), c.name);
  }
  EXPECT_STREQ(vantrel::mem::pressureName(5), "none");
  EXPECT_STREQ(vantrel::mem::pressureName(-1), "none");
}

}  // namespace
