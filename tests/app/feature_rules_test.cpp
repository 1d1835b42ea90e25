#include "app/world/feature_rules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "app/world/world_scene.h"
#include "core/json.h"

namespace vantrel_app {
namespace {

using features::DarknessInputs;
using features::DarknessState;

DarknessInputs darkNear(double distance, bool listed, float dt = 0.1f) {
  DarknessInputs in;
  in.dt = dt;
  in.moduleOn = true;
  in.nearest = distance;
  in.listedFamily = listed;
  return in;
}

TEST(UniqueDarkness, ThresholdsKeepTheFlagBetweenThem) {
  struct Row {
    bool listed;
    std::vector<double> path;  // distances, one frame each
    bool dark;
  };
  const Row rows[] = {
      {true, {600, 650}, true},   // approached: stays on inside the band
      {true, {600, 690}, false},  // off at the upper threshold
      {true, {700, 650}, false},  // from outside: the band does not switch it on
      {true, {630}, true},       {false, {100, 149}, true}, {false, {100, 150}, false},
      {false, {120}, false},     {false, {1e30}, false},  // no unique around
  };
  for (const Row& r : rows) {
    DarknessState s;
    for (double d : r.path) features::stepDarkness(s, darkNear(d, r.listed));
    EXPECT_EQ(s.dark, r.dark) << r.listed << " " << r.path.back();
  }
}

TEST(UniqueDarkness, RiseFallAndModes) {
  DarknessState s;
  // A full rise takes 3 s.
  for (int i = 0; i < 29; ++i) features::stepDarkness(s, darkNear(600, true));
  EXPECT_LT(s.intensity, 1.0f);
  EXPECT_EQ(s.mode, features::kDarkListedFamily);
  EXPECT_FLOAT_EQ(features::stepDarkness(s, darkNear(600, true)), 1.0f);
  EXPECT_FLOAT_EQ(s.vignette, 0.6f);
  EXPECT_FLOAT_EQ(features::darknessBrightness(s.mode, 1.0f), 0.65f);
  // dt 0 (or below) changes nothing.
  features::stepDarkness(s, darkNear(900, true, 0.0f));
  EXPECT_FLOAT_EQ(s.intensity, 1.0f);
  features::stepDarkness(s, darkNear(900, true, -1.0f));
  EXPECT_FLOAT_EQ(s.intensity, 1.0f);
  // The fall takes 4 s (steps of 1/8 s fall by exactly 1/32); the mode stays
  // 1 while it fades and drops at 0.
  for (int i = 0; i < 31; ++i) features::stepDarkness(s, darkNear(900, true, 0.125f));
  EXPECT_FLOAT_EQ(s.intensity, 0.03125f);
  EXPECT_EQ(s.mode, features::kDarkListedFamily);
  EXPECT_GT(s.vignette, 0.0f);
  features::stepDarkness(s, darkNear(900, true, 0.125f));
  EXPECT_FLOAT_EQ(s.intensity, 0.0f);
  EXPECT_EQ(s.mode, features::kDarkOtherUnique);
  EXPECT_FLOAT_EQ(s.vignette, 0.0f);
}

TEST(UniqueDarkness, ModuleOffAndOutsideTheWall) {
  DarknessState s;
  DarknessInputs off = darkNear(10, false);
  off.moduleOn = false;
  EXPECT_FLOAT_EQ(features::stepDarkness(s, off), 0.0f);
  EXPECT_FALSE(s.dark);
  // Outside the wall it rises even with the module off (mode 2).
  off.outsideWall = true;
  off.dt = 1.5f;
  const float eased = features::stepDarkness(s, off);
  EXPECT_EQ(s.mode, features::kDarkOutsideWall);
  EXPECT_FLOAT_EQ(s.intensity, 0.5f);
  EXPECT_FLOAT_EQ(eased, 0.5f);  // smoothstep at one half
  EXPECT_FLOAT_EQ(features::darknessBrightness(s.mode, eased), 0.85f);
  EXPECT_FLOAT_EQ(s.vignette, 0.0f);
  // Suppressed: off at once, wall or not.
  off.suppression = 1;
  EXPECT_FLOAT_EQ(features::stepDarkness(s, off), 0.0f);
  EXPECT_FLOAT_EQ(s.intensity, 0.0f);
  EXPECT_FLOAT_EQ(features::darknessBrightness(features::kDarkOtherUnique, 1.0f), 0.55f);
}

TEST(UniqueDarkness, SceneFindsTheNearestLiveUnique) {
  WorldScene scene;
  scene.inWorld = true;
  struct Monster {
    int64_t id;
    const char* code;
    double x;
    int rank;
    bool dead;
  };
  for (const Monster& m : {Monster{1, "MOB_EU_KERBEROS", 300, 3, false}, Monster{2, "MOB_A", 90, 1, false},
                           Monster{3, "MOB_B", 50, 8, true}}) {
    RemoteEntities::Info& info = scene.remoteEntities.entities[m.id];
    info.id = m.id;
    info.kind = "mob";
    info.codeName = m.code;
    info.x = m.x;
    info.dead = m.dead;
    scene.worldFlows.monsterRanks[m.id] = m.rank;
  }
  // The module is on by default (the remote configuration's registry). The rank-1 monster at 90 and the dead
  // one at 50 do not count; the listed one at 300 is inside its 630 threshold.
  scene.updateUniqueDarkness(3.0f);
  EXPECT_TRUE(scene.uniqueDarkness.dark);
  EXPECT_EQ(scene.uniqueDarkness.mode, features::kDarkListedFamily);
  EXPECT_FLOAT_EQ(scene.darknessLevel, 1.0f);
  scene.worldFlows.monsterRanks[1] = 2;  // no unique left: it fades
  scene.updateUniqueDarkness(4.0f);
  EXPECT_FALSE(scene.uniqueDarkness.dark);
  EXPECT_FLOAT_EQ(scene.darknessLevel, 0.0f);
  scene.outsideZone = true;
  scene.updateUniqueDarkness(3.0f);
  EXPECT_EQ(scene.uniqueDarkness.mode, features::kDarkOutsideWall);
  EXPECT_FLOAT_EQ(scene.darknessLevel, 1.0f);
}

TEST(LabelHeights, EaseOverOneSecondAndClearPastTheLimit) {
  features::LabelHeightCache cache;
  EXPECT_FLOAT_EQ(cache.smooth(7, 20.0f, 0.0), 20.0f);  // new: no easing
  EXPECT_FLOAT_EQ(cache.smooth(7, 30.0f, 0.0), 20.0f);
  EXPECT_FLOAT_EQ(cache.smooth(7, 30.0f, 0.5), 25.0f);
  EXPECT_FLOAT_EQ(cache.smooth(7, 30.0f, 1.0), 30.0f);
  EXPECT_FLOAT_EQ(cache.smooth(7, 30.0f, 5.0), 30.0f);
  // A change mid-way starts from where the label is.
  cache.smooth(7, 40.0f, 6.0);
  cache.smooth(7, 40.0f, 6.5);
  EXPECT_FLOAT_EQ(cache.smooth(7, 20.0f, 6.5), 35.0f);
  EXPECT_FLOAT_EQ(cache.smooth(7, 20.0f, 7.0), 27.5f);

  for (uint64_t id = 100; cache.size() <= features::LabelHeightCache::kMaxEntries; ++id)
    cache.smooth(id, 1.0f, 7.0);
  EXPECT_EQ(cache.size(), 4097u);
  // The next call clears first: entity 7 starts afresh without easing.
  EXPECT_FLOAT_EQ(cache.smooth(7, 50.0f, 7.1), 50.0f);
  EXPECT_EQ(cache.size(), 1u);
}

TEST(LabelHeights, ActorHeightFallsBackTo18) {
  WorldScene scene;
  EXPECT_FLOAT_EQ(scene.actorHeight(0), 18.0f);
  EXPECT_FLOAT_EQ(scene.actorHeight(42), 18.0f);  // unknown actor
}

}  // namespace
}  // namespace vantrel_app

namespace vantrel_app {
namespace {

TEST(WearSoundStep, ChecksEveryQuarterSecondInOrder) {
  WorldScene scene;
  auto parsed = vantrel::net::Json::parse(R"({"inventory":[{"slot":1,"data":3,"durabilityMax":9},
                                               {"slot":2,"data":0,"durabilityMax":9}]})");
  ASSERT_TRUE(parsed);
  scene.gameState.inventory.applyWorldEntry(*parsed);
  scene.wearSoundStep(0.2f);
  EXPECT_TRUE(scene.sound.cues().empty());
  scene.wearSoundStep(0.05f);
  EXPECT_EQ(std::vector<std::string>(scene.sound.cues().begin(), scene.sound.cues().end()),
            (std::vector<std::string>{"SND_EQDANGER", "SND_EQBREAK"}));
  scene.wearSoundStep(0.3f);  // nothing new
  EXPECT_EQ(scene.sound.cues().size(), 2u);
}

}  // namespace
}  // namespace vantrel_app
