#include "app/world/frame_rules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "app/desktop/frame_driver.h"
#include "app/world/frame_governors.h"
#include "gfx/gfx.h"

namespace vantrel_app {
namespace {

using frame::FrameCapChoice;
using frame::FrameCapInputs;

TEST(FrameCapRules, TableLimitsAndOrder) {
  EXPECT_EQ(frame::capForIndex(4), 75);
  EXPECT_EQ(frame::capForIndex(9), 240);
  EXPECT_EQ(frame::capForIndex(-3), 0);

  struct Row {
    const char* what;
    FrameCapInputs in;
    FrameCapChoice choice;
    int cap;
  };
  const Row rows[] = {
      {"remote cap wins over the settings", {0, false, -1, false, 50}, {4, false, false, false}, 50},
      {"battery saver with no cap", {}, {0, true, false, false}, 30},
      {"paused with 30", {0, false, -1, true, 0}, {1, false, false, false}, 15},
      {"paused with no cap", {0, false, -1, true, 0}, {0, false, false, false}, 15},
      {"thermal cap, battery unknown", {0, false, -1, false, 0}, {4, false, true, false}, 75},
      {"thermal cap, battery 15", {0, false, 15, false, 0}, {4, false, true, false}, 30},
      {"thermal cap, battery 16", {0, false, 16, false, 0}, {4, false, true, false}, 75},
      {"thermal level 3", {3, false, -1, false, 0}, {0, false, true, false}, 45},
      {"thermal level 2 keeps a lower cap", {2, false, -1, false, 0}, {1, false, true, false}, 30},
      {"power save only counts with the thermal cap", {0, true, -1, false, 0}, {2, false, false, false}, 60},
      {"power save with the thermal cap", {0, true, -1, false, 0}, {2, false, true, false}, 30},
      {"user 30 FPS toggle", {}, {7, false, false, true}, 30},
  };
  for (const Row& row : rows) EXPECT_EQ(frame::chooseFrameCap(row.in, row.choice), row.cap) << row.what;
}

TEST(FrameCameraRules, MarchSamplesAndWalls) {
  const auto flat = [](float, float) { return -1000.0f; };
  int samples = 0;
  const frame::Vec3 behind{0.0f, 0.0f, -1.0f};  // level arm towards -z
  EXPECT_EQ(frame::terrainLimit({0, 10, 0}, behind, 3.0f, flat, &samples), 3.0f);
  EXPECT_EQ(samples, 1);
  EXPECT_EQ(frame::terrainLimit({0, 10, 0}, behind, 30.0f, flat, &samples), 30.0f);
  EXPECT_EQ(samples, 10);

  // A wall 10 units behind the pivot: the march stops there, the arm keeps 1.5 clear.
  const auto wallAt = [](float depth) {
    return [depth](float, float z) { return z <= -depth ? 1000.0f : -1000.0f; };
  };
  const float at10 = frame::terrainLimit({0, 10, 0}, behind, 30.0f, wallAt(10.0f));
  EXPECT_NEAR(at10, 10.0f, 30.0f / 10 / 32 + 1e-4f);
  EXPECT_NEAR(frame::armLength(30.0f, 10.0f), 8.5f, 1e-6f);
  EXPECT_NEAR(frame::armLength(30.0f, 1.0f), 0.35f, 1e-6f);
  EXPECT_EQ(frame::armLength(30.0f, 30.0f), 30.0f);

  // A stray distance neither hangs the march nor reaches the integer conversion.
  frame::terrainLimit({0, 10, 0}, behind, 1e9f, flat, &samples);
  EXPECT_EQ(samples, frame::kMaxArmSamples);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_TRUE(std::isnan(frame::terrainLimit({0, 10, 0}, behind, nan, flat, &samples)));
  EXPECT_EQ(samples, 0);
}

TEST(FrameCameraRules, ShakeDecaysAndEnds) {
  frame::Shake shake;
  shake.advance(0.1f);
  EXPECT_EQ(shake.offsetY, 0.0f);
  shake.start(2.0f, 0.5f);
  shake.advance(0.1f);
  EXPECT_NEAR(shake.offsetY, 2.0f * (1.0f - 0.1f / 0.5f) * std::sin(5.5f), 1e-5f);
  EXPECT_NEAR(shake.offsetX, 0.5f * 1.6f * std::sin(4.7f + 1.3f), 1e-5f);
  shake.advance(0.4f);
  EXPECT_FALSE(shake.active);
  EXPECT_EQ(shake.offsetX, 0.0f);
  EXPECT_EQ(shake.offsetY, 0.0f);
}

TEST(FrameTapRules, KindCodesAndActions) {
  EXPECT_EQ(frame::entityKindCode("transport", ""), 1);
  EXPECT_EQ(frame::entityKindCode("pet", "COS_P_WOLF_001"), 2);
  EXPECT_EQ(frame::entityKindCode("pet", "COS_P_A_001"), 2);    // 11 characters
  EXPECT_EQ(frame::entityKindCode("pet", "COS_P_001"), 3);      // too short
  EXPECT_EQ(frame::entityKindCode("pet", "COS_P_WOLF_01"), 3);  // two digits
  EXPECT_EQ(frame::entityKindCode("pet", "COS_T_WOLF_001"), 3);
  EXPECT_EQ(frame::entityKindCode("mob", "COS_P_WOLF_001"), 0);

  using frame::TapAction;
  using frame::TapFacts;
  TapFacts monster;
  monster.hp = 50;
  monster.maxHp = 100;
  TapFacts monsterTargeted = monster;
  monsterTargeted.isCurrent = true;
  TapFacts deadMonster = monsterTargeted;
  deadMonster.hp = 0;
  TapFacts npc;  // no hit points
  npc.hp = -1;
  TapFacts npcTargeted = npc;
  npcTargeted.isCurrent = true;
  TapFacts mobNoHp = monsterTargeted;  // the caller counts a mob's 0 as 1
  mobNoHp.hp = -1;
  mobNoHp.maxHp = 1;
  TapFacts mobNoHpFirst = mobNoHp;
  mobNoHpFirst.isCurrent = false;
  TapFacts attackPet = monsterTargeted;
  attackPet.kindCode = 2;
  TapFacts hostilePet = attackPet;
  hostilePet.hostile = true;
  TapFacts plainPet = hostilePet;
  plainPet.kindCode = 3;
  TapFacts stallPlayer = monsterTargeted;
  stallPlayer.isPlayer = true;
  stallPlayer.stallOpen = true;
  TapFacts friendly = monsterTargeted;
  friendly.friendlyMob = true;
  TapFacts ownPet = hostilePet;
  ownPet.mine = true;

  struct Row {
    const char* what;
    TapFacts facts;
    TapAction action;
  };
  const Row rows[] = {
      {"first tap on a monster", monster, TapAction::Select},
      {"second tap on a monster", monsterTargeted, TapAction::Attack},
      {"second tap on a dead monster", deadMonster, TapAction::Select},
      {"npc", npc, TapAction::Talk},
      {"npc again", npcTargeted, TapAction::Talk},
      {"mob without hit points, targeted", mobNoHp, TapAction::Attack},
      {"mob without hit points, first tap", mobNoHpFirst, TapAction::Select},
      {"attack pet of a friendly owner", attackPet, TapAction::Select},
      {"attack pet of a hostile owner", hostilePet, TapAction::Attack},
      {"other pet", plainPet, TapAction::Select},
      {"player with a stall", stallPlayer, TapAction::BrowseStall},
      {"friendly mob", friendly, TapAction::Select},
      {"own pet", ownPet, TapAction::Select},
  };
  for (const Row& row : rows) EXPECT_EQ(frame::chooseTapAction(row.facts), row.action) << row.what;
}

TEST(FrameTapRules, LabelColumnWidth) {
  // A short column (20 px): the half-width is 22.
  EXPECT_TRUE(frame::labelColumnHit(122, 110, 100, 120, 100, 100));
  EXPECT_FALSE(frame::labelColumnHit(123, 110, 100, 120, 100, 100));
  // 100 px tall: 30.
  EXPECT_TRUE(frame::labelColumnHit(130, 150, 100, 200, 100, 100));
  EXPECT_FALSE(frame::labelColumnHit(131, 150, 100, 200, 100, 100));
  // 10 px above the head and below the feet still count.
  EXPECT_TRUE(frame::labelColumnHit(100, 90, 100, 200, 100, 100));
  EXPECT_FALSE(frame::labelColumnHit(100, 211, 100, 200, 100, 100));
}

TEST(FrameWorldStepRules, AttackHoldHeading) {
  const double pi = 3.14159265358979323846;
  EXPECT_FALSE(frame::headingLeftHold(0.9, 0.0));
  EXPECT_TRUE(frame::headingLeftHold(1.1, 0.0));
  // Across the wrap: 350 and 10 degrees are 20 apart.
  EXPECT_FALSE(frame::headingLeftHold(350 * pi / 180, 10 * pi / 180));
  EXPECT_TRUE(frame::headingLeftHold(280 * pi / 180, 10 * pi / 180));
}

TEST(FrameTextRules, CaptchaOutcomeKeys) {
  EXPECT_STREQ(frame::captchaOutcomeKey("CAPTCHA_CANCELLED"), "captcha.cancelled");
  EXPECT_STREQ(frame::captchaOutcomeKey("CAPTCHA_UNAVAILABLE"), "captcha.failed");
  EXPECT_STREQ(frame::captchaOutcomeKey("CAPTCHA_FAILED"), "captcha.failed");
  EXPECT_STREQ(frame::captchaOutcomeKey("CAPTCHA_ELSE"), "");
}

// ---- The adaptive quality governor ----

// Feeds frames of `ms` until the governor has evaluated `seconds` times;
// true when the level changed in any of them.
bool governorSeconds(QualityGovernor& g, int seconds, double ms, double expected = 0.0, double work = -1.0) {
  bool changed = false;
  for (int evaluated = 0; evaluated < seconds;) {
    const double before = g.secondClock;
    changed = g.sample(ms / 1000.0, true, expected, work) || changed;
    if (g.secondClock < before + ms / 1000.0 - 1e-9) ++evaluated;
  }
  return changed;
}

// A governor with a full window of `ms` frames and a fresh second.
QualityGovernor governorWith(double ms, int level = 0) {
  QualityGovernor g;
  g.enabled = true;
  g.level = level;
  g.frameMs.assign(QualityGovernor::kWindow, ms);
  return g;
}

TEST(QualityGovernorSample, IgnoredFramesAndThresholds) {
  QualityGovernor g;
  g.enabled = true;
  for (double s : {0.25, 0.0, -0.01, std::numeric_limits<double>::infinity(), std::nan("")})
    EXPECT_FALSE(g.sample(s, true, 0.0, 1.0));
  EXPECT_TRUE(g.frameMs.empty());
  EXPECT_FALSE(g.sample(0.016, false, 0.0, 1.0));
  EXPECT_TRUE(g.frameMs.empty());
  g.enabled = false;
  EXPECT_FALSE(g.sample(0.016, true, 0.0, 1.0));
  EXPECT_TRUE(g.frameMs.empty());

  // Fewer than 45 samples: no evaluation even after a second.
  QualityGovernor few;
  few.enabled = true;
  for (int i = 0; i < 44; ++i) few.sample(0.2, true, 0.0, -1.0);
  EXPECT_GT(few.secondClock, 8.0);
  EXPECT_EQ(few.lastP95, 0.0);

  // With expectedMs 0 the thresholds are 14.5 (good) and 20.5 (bad): 20 ms
  // frames are neither, 21 ms frames are bad, 14 ms frames good.
  QualityGovernor mid = governorWith(20.0);
  EXPECT_FALSE(governorSeconds(mid, 6, 20.0));
  EXPECT_EQ(mid.level, 0);
  QualityGovernor slow = governorWith(21.0);
  governorSeconds(slow, 1, 21.0);
  EXPECT_EQ(slow.badSeconds, 1);
  QualityGovernor fast = governorWith(14.0, 1);
  governorSeconds(fast, 1, 14.0);
  EXPECT_EQ(fast.goodSeconds, 1);
}

TEST(QualityGovernorSample, BadSecondsRaiseGoodSecondsLower) {
  QualityGovernor g = governorWith(30.0);
  EXPECT_FALSE(governorSeconds(g, 1, 30.0));
  EXPECT_TRUE(governorSeconds(g, 1, 30.0));
  EXPECT_EQ(g.level, 1);

  // A bad second between good ones does not.
  QualityGovernor mixed = governorWith(30.0);
  governorSeconds(mixed, 1, 30.0);
  EXPECT_EQ(mixed.badSeconds, 1);
  mixed.frameMs.assign(QualityGovernor::kWindow, 10.0);
  governorSeconds(mixed, 1, 10.0);
  mixed.frameMs.assign(QualityGovernor::kWindow, 30.0);
  governorSeconds(mixed, 1, 30.0);
  EXPECT_EQ(mixed.level, 0);

  // Five good seconds lower the level, unless the down hold runs or the view step is up.
  QualityGovernor down = governorWith(10.0, 2);
  EXPECT_FALSE(governorSeconds(down, 4, 10.0));
  EXPECT_TRUE(governorSeconds(down, 1, 10.0));
  EXPECT_EQ(down.level, 1);
  EXPECT_EQ(down.downgradeMark, -1.0);
  QualityGovernor held = governorWith(10.0, 2);
  held.downHold = 60.0;
  EXPECT_FALSE(governorSeconds(held, 5, 10.0));
  EXPECT_EQ(held.level, 2);
  QualityGovernor viewed = governorWith(10.0, 2);
  viewed.viewStep = 1;
  EXPECT_FALSE(governorSeconds(viewed, 5, 10.0));
  EXPECT_EQ(viewed.level, 2);
}

TEST(QualityGovernorSample, CpuBoundVetoAndExpectedFrames) {
  // p95 40 ms with a work p95 of 35 ms: the CPU explains it, no rise.
  QualityGovernor cpu = governorWith(40.0);
  EXPECT_FALSE(governorSeconds(cpu, 4, 40.0, 0.0, 35.0));
  EXPECT_EQ(cpu.level, 0);
  // The same frames with light CPU work rise.
  QualityGovernor gpu = governorWith(40.0);
  EXPECT_TRUE(governorSeconds(gpu, 2, 40.0, 0.0, 5.0));
  EXPECT_EQ(gpu.level, 1);
  // A 33 ms frame interval makes 40 ms frames acceptable (bad from 41.7 ms).
  QualityGovernor paced = governorWith(40.0);
  EXPECT_FALSE(governorSeconds(paced, 4, 40.0, 33.333333333333336));
  EXPECT_EQ(paced.level, 0);
}

TEST(QualityGovernorSample, ViewStepNeedsRipeSeconds) {
  QualityGovernor g = governorWith(60.0, 4);
  governorSeconds(g, 3, 60.0);  // three bad seconds, but not 10 s since the last change
  EXPECT_EQ(g.viewStep, 0);
  governorSeconds(g, 8, 60.0);
  EXPECT_EQ(g.viewStep, 1);
  EXPECT_LT(g.sinceViewChange, 3.0);
  // Eight good seconds, also 10 s after the change, bring it down; the level
  // does not improve while it is up.
  g.frameMs.assign(QualityGovernor::kWindow, 10.0);
  governorSeconds(g, 7, 10.0);
  EXPECT_EQ(g.viewStep, 1);
  EXPECT_EQ(g.level, 4);
  governorSeconds(g, 3, 10.0);
  EXPECT_EQ(g.viewStep, 0);
  // Without view steps it stays 0.
  QualityGovernor off = governorWith(60.0, 4);
  off.viewStepsOn = false;
  off.viewStep = 2;
  governorSeconds(off, 1, 60.0);
  EXPECT_EQ(off.viewStep, 0);
}

TEST(QualityGovernorSample, PercentileIsNearestRank) {
  EXPECT_EQ(nearestRankPercentile({}, 0.95), 0.0);
  std::vector<double> v;
  for (int i = 100; i >= 1; --i) v.push_back(i);
  EXPECT_EQ(nearestRankPercentile(v, 0.95), 95.0);
  EXPECT_EQ(nearestRankPercentile(v, 0.5), 50.0);
  EXPECT_EQ(nearestRankPercentile({7.0}, 0.95), 7.0);
  QualityGovernor g;
  g.level = 9;
  EXPECT_EQ(g.budgetFactor(), 2.0);
  g.level = 1;
  EXPECT_EQ(g.budgetFactor(), 1.25);
}

}  // namespace
}  // namespace vantrel_app

namespace vantrel::desktop {
namespace {

TEST(FrameDriverGpuTime, NoTimingsGiveMinusOne) {
  gfx::Stats stats;
  EXPECT_EQ(gpuFrameMs(stats), -1.0);
  stats.gpuTimeBegin = 1000;
  stats.gpuTimeEnd = 4001000;
  stats.gpuTimerFreq = 1000000000;
  EXPECT_DOUBLE_EQ(gpuFrameMs(stats), 4.0);
  stats.gpuTimerFreq = 0;
  EXPECT_EQ(gpuFrameMs(stats), -1.0);
}

}  // namespace
}  // namespace vantrel::desktop
