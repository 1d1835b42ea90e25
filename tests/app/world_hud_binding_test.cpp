// The HUD bridge bound to a world scene: the per-frame fill reaching the UI's
// HUD record, and the scene's answers to the bridge's hooks (dungeon map
// pictures, the bot button, the sit pose, the camera, the area names, the
// settings key).
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/bot/bot_driver.h"
#include "app/world/world_scene.h"
#include "assets/remote_config_service.h"
#include "gfx/math.h"

using namespace vantrel_app;
namespace fs = std::filesystem;

namespace {

struct HudSceneRig {
  HudSceneRig() {
    scene.phase = WorldPhase::InWorld;
    scene.inWorld = true;
    scene.ownId = 7;
    scene.ownName = "Me";
    scene.clock = [this] { return t; };
    scene.webWorldSwitch = 0;
    data = fs::path(::testing::TempDir()) / ("hud-binding-" + std::to_string(::getpid()));
    fs::remove_all(data);
    fs::create_directories(data / "world");
    fs::create_directories(data / "world_web");
    scene.dataDir = data.string();
  }
  ~HudSceneRig() { fs::remove_all(data); }
  void touch(const std::string& relative) { std::ofstream(data / relative) << "picture"; }
  std::string path(const std::string& relative) const { return (data / relative).string(); }
  const HudBridge::Bindings& hooks() const { return scene.hudBridge.bindings; }

  double t = 100.0;
  fs::path data;
  WorldScene scene;
};

}  // namespace

TEST(WorldHudBinding, TheFrameFillReachesTheUiOnlyOnceBound) {
  HudSceneRig rig;
  rig.scene.uiStarted = true;
  rig.scene.localPlayer.heading = 1.25;
  rig.scene.camYaw = -3.1415927f / 2.0f;
  rig.scene.brOutside = true;

  rig.scene.hudBridge.fill(rig.t);
  EXPECT_EQ(rig.scene.ui.hudData().playerName, "");  // nothing bound: the record stays as it was

  rig.scene.bindHud();
  EXPECT_EQ(rig.scene.hudBridge.dataDir, rig.path("ui/game"));
  rig.scene.updateHud(rig.t);
  const vantrel::ui::HudData& hud = rig.scene.ui.hudData();
  EXPECT_EQ(hud.playerName, "Me");
  EXPECT_NEAR(hud.cameraYaw, 270.0f, 0.01f);
  EXPECT_NEAR(hud.heading, 1.25f, 1e-6f);  // the own facing, not the camera
  EXPECT_TRUE(hud.outsideCircle);

  // The battle royale alias stands in for the name only while the match shows it.
  rig.scene.worldFlows.battleRoyale = {true, false, "Fox"};
  rig.scene.updateHud(rig.t + 0.1);
  EXPECT_EQ(rig.scene.ui.hudData().playerName, "Me");
  rig.scene.worldFlows.battleRoyale = {true, true, "Fox"};
  rig.scene.updateHud(rig.t + 0.2);
  EXPECT_EQ(rig.scene.ui.hudData().playerName, "Fox");
}

TEST(WorldHudBinding, DungeonMapPictureFallsBackToFloorZeroAndIsLookedForOnceASecond) {
  HudSceneRig rig;
  rig.scene.bindHud();
  const auto& mapPath = rig.hooks().dungeonMapPath;
  rig.touch("world/dm_7_0.vmt");
  EXPECT_EQ(mapPath(7, 3), rig.path("world/dm_7_0.vmt"));
  // Found once, it is not looked for on disk again.
  fs::remove(rig.data / "world/dm_7_0.vmt");
  EXPECT_EQ(mapPath(7, 3), rig.path("world/dm_7_0.vmt"));

  // A missing picture: the second ask within the second does not look again.
  EXPECT_EQ(mapPath(9, -1), "");
  rig.touch("world/dm_9_-1.vmt");
  rig.t += 0.5;
  EXPECT_EQ(mapPath(9, -1), "");
  rig.t += 0.6;
  EXPECT_EQ(mapPath(9, -1), rig.path("world/dm_9_-1.vmt"));

  // The web world folder is another root: the cached path no longer holds.
  rig.scene.webWorldSwitch = 1;
  rig.touch("world_web/dm_7_3.vmt");
  EXPECT_EQ(mapPath(7, 3), rig.path("world_web/dm_7_3.vmt"));
}

TEST(WorldHudBinding, BotButtonStopsStartsAndExplainsARefusal) {
  struct Case {
    const char* name;
    bool running;
    const char* refusal;
    const char* notice;  // nullptr: none
    int starts, stops;
  };
  const Case cases[] = {
      {"running stops", true, "", nullptr, 0, 1},
      {"start taken", false, "", nullptr, 1, 0},
      {"refusal with a built-in text", false, "BOT_CATALOG_MISSING",
       "Bot data is missing, the bot cannot start.", 1, 0},
      {"refusal without a text", false, "ODD_REASON", "ODD_REASON", 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HudSceneRig rig;
    rig.scene.bindHud();
    rig.hooks().toggleBot();  // without a bot driver nothing happens
    EXPECT_TRUE(rig.scene.hudBridge.notices.empty());
    BotDriver driver;
    driver.current.running = c.running;
    driver.refusal = c.refusal;
    rig.scene.worldFlows.botPanel = &driver;
    EXPECT_EQ(rig.hooks().botState(), c.running ? 1 : 0);
    rig.hooks().toggleBot();
    EXPECT_EQ(driver.starts, c.starts);
    EXPECT_EQ(driver.stops, c.stops);
    if (c.notice == nullptr) {
      EXPECT_TRUE(rig.scene.hudBridge.notices.empty());
    } else {
      ASSERT_EQ(rig.scene.hudBridge.notices.size(), 1u);
      EXPECT_EQ(rig.scene.hudBridge.notices[0].text, c.notice);
      EXPECT_EQ(rig.scene.hudBridge.notices[0].color, 0xEF99FF);
    }
  }
  HudSceneRig rig;
  rig.scene.bindHud();
  BotDriver paused;
  paused.current.running = true;
  paused.current.pauseReason = "dialog";
  rig.scene.worldFlows.botPanel = &paused;
  EXPECT_EQ(rig.hooks().botState(), 2);
}

TEST(WorldHudBinding, SitPoseIsSetOnChangeAndNeverWhileRiding) {
  HudSceneRig rig;
  rig.scene.bindHud();
  rig.scene.actorsReady = true;
  rig.scene.ownActorId = rig.scene.actorRenderer.spawnActor("own");
  auto posture = [&] { return rig.scene.actorRenderer.actor(rig.scene.ownActorId)->posture; };

  rig.hooks().setSitPose(true);
  EXPECT_EQ(posture(), 1);
  // Set once: a second ask for the same pose leaves the actor as it is.
  rig.scene.actorRenderer.setPosture(rig.scene.ownActorId, 0);
  rig.hooks().setSitPose(true);
  EXPECT_EQ(posture(), 0);
  rig.hooks().setSitPose(false);
  rig.hooks().setSitPose(true);
  EXPECT_EQ(posture(), 1);

  vantrel::game::CompanionInfo mount;
  mount.riding = true;
  rig.scene.gameState.companions.mount = mount;
  rig.hooks().setSitPose(false);
  EXPECT_EQ(posture(), 1);
}

TEST(WorldHudBinding, WorldToScreenLeavesItsOutputsBehindTheCamera) {
  HudSceneRig rig;
  rig.scene.bindHud();
  float sx = -5.0f, sy = -6.0f;
  EXPECT_FALSE(rig.hooks().worldToScreen(0, 0, 0, sx, sy));  // no camera yet
  const float eye[3] = {0.0f, 0.0f, 100.0f};
  const float at[3] = {0.0f, 0.0f, 0.0f};
  const float up[3] = {0.0f, 1.0f, 0.0f};
  auto& camera = rig.scene.lastCamera;
  gfx::math::mtxLookAt(camera.view, eye, at, up);
  gfx::math::mtxProj(camera.projection, 50.0f, 4.0f / 3.0f, 1.0f, 1000.0f, true);
  camera.width = 800;
  camera.height = 600;
  camera.valid = true;
  EXPECT_FALSE(rig.hooks().worldToScreen(0, 0, 200, sx, sy));
  EXPECT_EQ(sx, -5.0f);
  EXPECT_EQ(sy, -6.0f);
  ASSERT_TRUE(rig.hooks().worldToScreen(0, 0, 0, sx, sy));
  EXPECT_NEAR(sx, 400.0f, 0.5f);
  EXPECT_NEAR(sy, 300.0f, 0.5f);
  float w = 0, h = 0;
  rig.hooks().screenSize(w, h);
  EXPECT_EQ(w, 800.0f);
  EXPECT_EQ(h, 600.0f);
}

TEST(WorldHudBinding, AreaNamesComeFromTheSoundZonesOverridesFirst) {
  HudSceneRig rig;
  rig.scene.bindHud();
  EXPECT_EQ(rig.hooks().areaName(3, 4, 10, 10), "");  // no audio engine
  auto engine = std::make_unique<AudioEngine>();
  AudioZone market{"Market", false, 0, 0, 100, 100};
  AudioZone field{"Field", true};
  AudioZone arena{"Arena", false, 500, 500, 600, 600};
  engine->zones.byRegion[3 | (4 << 8)] = {market, field};
  engine->zones.overrides = {arena};
  rig.scene.sound.attachEngine(std::move(engine));
  struct Case {
    int rx, rz;
    double x, z;
    const char* name;
  };
  const Case cases[] = {
      {3, 4, 100, 0, "Market"},                              // bounds inclusive
      {3, 4, 100.5, 0, "Field"}, {3, 4, 550, 600, "Arena"},  // an override wins over the region's zones
      {9, 9, 550, 550, "Arena"}, {9, 9, 10, 10, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(rig.hooks().areaName(c.rx, c.rz, c.x, c.z), c.name) << c.x << "," << c.z;
}

TEST(WorldHudBinding, SettingsKeyAndLayoutSwitches) {
  HudSceneRig rig;
  rig.scene.bindHud();
  rig.scene.settings.setImbueSkill("*", "SKILL_STAR");
  rig.scene.settings.setImbueSkill("Ann", "SKILL_ANN");
  EXPECT_EQ(rig.hooks().imbueSkillCode(), "SKILL_STAR");  // no character chosen yet
  rig.scene.selectedCharacter.name = "Ann";
  EXPECT_EQ(rig.hooks().imbueSkillCode(), "SKILL_ANN");

  // The weapon bar on: the touch layout reads the character's sets.
  auto barOn = std::make_shared<vantrel::assets::remoteconfig::Config>();
  barOn->modules["weaponBar"].enabled = true;
  vantrel::assets::RemoteConfigService::instance().adoptForTesting(barOn);
  vantrel::game::WeaponSwapSets stored;
  stored[2] = {"SWORD", "SHIELD"};
  vantrel::game::weaponSwapSave(rig.scene.settings, "Ann", stored);
  std::array<WeaponSwapEntry, 4> sets;
  EXPECT_TRUE(rig.hooks().weaponSwapSets(sets));
  EXPECT_EQ(sets[2].weaponCode, "SWORD");
  EXPECT_EQ(sets[2].shieldCode, "SHIELD");
  EXPECT_TRUE(rig.hooks().autoPageAllowed());

  // The desktop layout has neither the weapon bar nor the automatic page.
  rig.scene.context.uiMode = 1;
  rig.scene.ui.setPcMode(true);
  sets = {};
  EXPECT_FALSE(rig.hooks().weaponSwapSets(sets));
  EXPECT_EQ(sets[2].weaponCode, "");
  EXPECT_FALSE(rig.hooks().autoPageAllowed());
  vantrel::assets::RemoteConfigService::instance().adoptForTesting(nullptr);
}
