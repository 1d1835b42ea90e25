#include "app/world/feature_rules.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "app/world/world_scene.h"
#include "core/file_write.h"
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
  scene.brOutside = true;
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

namespace vantrel_app {
namespace {

TEST(TipStep, OneTipAMinuteInTheWorldWhileSwitchedOn) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("vantrel-tipstep-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "ui" / "startup");
  ASSERT_TRUE(
      vantrel::writeFileAtomic(dir / "ui" / "startup" / "msgtips_en.txt", "3\t1\t10\tRest to heal.\n"));
  WorldScene scene;
  scene.dataDir = dir.string();
  scene.inWorld = true;
  scene.uiStarted = true;
  scene.gameState.character.level = 5;
  scene.tipStep(59.9f);
  EXPECT_TRUE(scene.hudBridge.notices.empty()) << "not in the first 60 s";
  scene.tipStep(0.2f);
  ASSERT_EQ(scene.hudBridge.notices.size(), 1u);
  EXPECT_EQ(scene.hudBridge.notices[0].text, "Rest to heal.");
  EXPECT_EQ(scene.hudBridge.notices[0].color, 0xBACFF2);

  scene.tipsOn = false;
  scene.tipStep(60.0f);
  EXPECT_EQ(scene.hudBridge.notices.size(), 1u) << "the switch is off";
  scene.tipsOn = true;
  scene.gameState.character.level = 20;
  scene.tipStep(60.0f);
  EXPECT_EQ(scene.hudBridge.notices.size(), 1u) << "no line for level 20";
  scene.uiStarted = false;
  scene.gameState.character.level = 5;
  scene.tipStep(120.0f);
  EXPECT_EQ(scene.hudBridge.notices.size(), 1u) << "no tips without the UI";
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace vantrel_app

namespace vantrel_app {
namespace {

TEST(BeginnerMark, ShownUpToLevel19AndMovedWithTheCharacter) {
  WorldScene scene;
  vantrel::render::EffectSystem& effects = scene.fxDirector.effects;
  effects.setReady(true);
  scene.phase = WorldPhase::InWorld;
  scene.inWorld = true;
  scene.gameState.character.level = 19;
  scene.localPlayer.y = 10.0;
  scene.updateBeginnerMark();
  const uint32_t mark = scene.beginnerMarkFx;
  ASSERT_NE(mark, 0u);
  EXPECT_TRUE(effects.isAlive(mark));
  scene.localPlayer.x = 50.0;
  scene.updateBeginnerMark();
  EXPECT_EQ(scene.beginnerMarkFx, mark) << "moved, not played again";
  const vantrel::render::EffectSystem::Instance* instance = effects.instance(mark);
  ASSERT_NE(instance, nullptr);
  EXPECT_FLOAT_EQ(instance->transform[12], 50.0f);
  EXPECT_FLOAT_EQ(instance->transform[13], 48.0f);
  EXPECT_FLOAT_EQ(instance->transform[0], 1.5f);

  scene.gameState.character.level = 20;
  scene.updateBeginnerMark();
  EXPECT_EQ(scene.beginnerMarkFx, 0u);
  EXPECT_FALSE(effects.isAlive(mark));

  scene.gameState.character.level = 3;
  scene.settings.showBeginnerMark = false;
  scene.updateBeginnerMark();
  EXPECT_EQ(scene.beginnerMarkFx, 0u) << "the setting is off";
}

}  // namespace
}  // namespace vantrel_app

namespace vantrel_app {
namespace {

// The scene's effects ready to play.
void readyEffects(WorldScene& scene) {
  scene.fxDirector.effects.setReady(true);
  scene.fxReady = true;
  scene.fxDirector.ready = true;
}

TEST(EventCues, BombSoundAndTheFlagCarriersEffect) {
  WorldScene scene;
  vantrel::render::EffectSystem& effects = scene.fxDirector.effects;
  readyEffects(scene);
  for (int64_t id : {7, 8}) {
    RemoteEntities::Info& e = scene.remoteEntities.entities[id];
    e.id = id;
    e.kind = "player";
    e.x = 100.0 * id;
  }
  WorldFlows::EventBomb& bomb = scene.worldFlows.eventBomb;
  bomb.active = true;
  bomb.counter = 1;
  scene.updateEventCues(10.0);
  scene.updateEventCues(10.1);
  bomb.counter = 2;
  scene.updateEventCues(10.2);
  bomb.active = false;
  bomb.counter = 3;
  scene.updateEventCues(10.3);
  EXPECT_EQ(std::vector<std::string>(scene.sound.cues().begin(), scene.sound.cues().end()),
            (std::vector<std::string>{"common/event_halloween_bomb.wav", "common/event_halloween_bomb.wav"}));

  vantrel::game::BattleMatchState& match = scene.worldFlows.battleMatch;
  match.active = true;
  match.flagCarrierId = 7;
  scene.updateEventCues(20.0);
  const uint32_t first = scene.flagFx;
  ASSERT_NE(first, 0u);
  scene.updateEventCues(20.4);
  EXPECT_EQ(scene.flagFx, first) << "within 0.5 s";
  scene.updateEventCues(20.5);
  const uint32_t again = scene.flagFx;
  EXPECT_NE(again, first) << "a steady carrier gets it again every 0.5 s";

  match.flagCarrierId = 8;
  scene.updateEventCues(20.6);
  EXPECT_FALSE(effects.isAlive(again)) << "the old carrier's effect stops";
  ASSERT_NE(scene.flagFx, 0u);
  ASSERT_NE(effects.instance(scene.flagFx), nullptr);
  EXPECT_FLOAT_EQ(effects.instance(scene.flagFx)->transform[12], 800.0f) << "started on the new one at once";

  const uint32_t last = scene.flagFx;
  match.active = false;
  scene.updateEventCues(20.7);
  EXPECT_FALSE(effects.isAlive(last));
  EXPECT_EQ(scene.flagCarrier, 0);
}

}  // namespace
}  // namespace vantrel_app

namespace vantrel_app {
namespace {

TEST(FestivalMount, PropFollowsTheRiderAndTheEffectRequestsAreTaken) {
  WorldScene scene;
  vantrel::render::EffectSystem& effects = scene.fxDirector.effects;
  readyEffects(scene);
  scene.actorsReady = true;
  scene.inWorld = true;
  scene.localPlayer.x = 10.0;
  scene.localPlayer.y = 2.0;
  scene.localPlayer.z = 30.0;
  scene.localPlayer.heading = std::acos(-1.0) / 2.0;
  WorldFlows::Festival& festival = scene.worldFlows.festival;
  festival.riding = true;
  festival.heightOffset = 5.0;
  scene.updateFestivalMount();
  const int prop = scene.festivalProp;
  ASSERT_NE(prop, 0);
  const vantrel::render::Matrix4* m = scene.actorRenderer.propMatrix(prop);
  ASSERT_NE(m, nullptr);
  EXPECT_NEAR((*m)[0], 0.0f, 1e-6);   // cos h
  EXPECT_NEAR((*m)[2], -1.0f, 1e-6);  // -sin h
  EXPECT_NEAR((*m)[8], 1.0f, 1e-6);   // sin h
  EXPECT_FLOAT_EQ((*m)[12], 10.0f);
  EXPECT_FLOAT_EQ((*m)[13], 7.0f);
  EXPECT_FLOAT_EQ((*m)[14], 30.0f);
  scene.updateFestivalMount();
  EXPECT_EQ(scene.festivalProp, prop) << "added once";

  // Only the first or third request plays; the second alone is taken silently.
  festival.effects[0] = "FX_FIRST";
  festival.effects[1] = "FX_SECOND";
  festival.effects[2] = "FX_THIRD";
  struct Row {
    bool a, b, c;
    const char* played;
  } rows[] = {{true, false, false, "FX_FIRST"},
              {true, true, false, "FX_SECOND"},
              {false, false, true, "FX_THIRD"},
              {false, true, false, nullptr}};
  for (const Row& r : rows) {
    festival.requests[0] = r.a;
    festival.requests[1] = r.b;
    festival.requests[2] = r.c;
    scene.festivalFx = 0;
    scene.updateFestivalMount();
    EXPECT_FALSE(festival.requests[0] || festival.requests[1] || festival.requests[2]);
    if (r.played == nullptr) {
      EXPECT_EQ(scene.festivalFx, 0u);
      continue;
    }
    const vantrel::render::EffectSystem::Instance* played = effects.instance(scene.festivalFx);
    ASSERT_NE(played, nullptr) << r.played;
    EXPECT_EQ(played->name, r.played);
    EXPECT_FLOAT_EQ(played->transform[13], 7.0f) << "at the height offset";
  }

  festival.riding = false;
  scene.updateFestivalMount();
  EXPECT_EQ(scene.festivalProp, 0);
  EXPECT_EQ(scene.actorRenderer.propMatrix(prop), nullptr);
}

}  // namespace
}  // namespace vantrel_app
