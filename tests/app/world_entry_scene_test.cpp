// The world scene's way into the world and back, driven on a scene without
// a server: the session's entry record and end state are set as the game
// session leaves them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "app/world/world_scene.h"
#include "assets/remote_config_service.h"
#include "core/props.h"
#include "entry_scene_rig.h"
#include "log_capture.h"

namespace vantrel_app {
namespace {

TEST(WorldEntryScene, FirstEntryPlacesTheCharacterAndSetsUpCombat) {
  LogCapture log;
  EntrySceneRig rig;
  WorldScene& s = *rig.scene;
  // Region 0x5FBD is one region east of the origin (188, 95) of a world without data.
  rig.setEntry(0x5FBD, 10.0, 3.0, 20.0);
  s.enterWorld();
  EXPECT_TRUE(s.inWorld);
  EXPECT_EQ(s.ownId, 4242);
  EXPECT_EQ(s.ownName, "Player");
  EXPECT_EQ(s.seenEntrySerial, s.session.worldEntries);
  // Origin (0, 0): x = (0xBD - 0) * 1920 + 10, z = 0x5F * 1920 + 20.
  EXPECT_DOUBLE_EQ(s.localPlayer.x, 189 * 1920.0 + 10.0);
  EXPECT_DOUBLE_EQ(s.localPlayer.z, 95 * 1920.0 + 20.0);
  EXPECT_EQ(s.localPlayer.nav, &s.fieldNav);
  EXPECT_EQ(s.combat.ownId, 4242);
  EXPECT_EQ(s.combat.own.maxHp, 300);
  EXPECT_FALSE(s.combat.isDead());
  EXPECT_EQ(s.combat.learnedSkills.size(), 3u);
  EXPECT_EQ(s.remoteEntities.ownId, 4242);
  EXPECT_TRUE(entryLogHas(log, "entered: world pos (362890.0, 3.0, 182420.0) own actor 0"));
  EXPECT_TRUE(entryLogHas(log, "combat: hp 120/300 mp 40 lvl 17 skills 3"));
}

TEST(WorldEntryScene, RegionsCavesAndTheFieldAgain) {
  LogCapture log;
  EntrySceneRig rig;
  WorldScene& s = *rig.scene;
  EXPECT_FALSE(s.enterRegion(0x5FBC)) << "field to field is no change";
  EXPECT_TRUE(s.enterRegion(0x8007));
  EXPECT_TRUE(s.inCave);
  EXPECT_EQ(s.caveId, 7);
  EXPECT_EQ(&s.activeNav(), &s.emptyNav) << "the cave's navigation is not loaded";
  s.caveNavLoaded = true;
  EXPECT_FALSE(s.enterRegion(0x8007)) << "the same cave";
  EXPECT_TRUE(s.caveNavLoaded) << "the cave navigation stays";
  EXPECT_EQ(&s.activeNav(), &s.caveNav);
  EXPECT_TRUE(s.enterRegion(0x8009));
  EXPECT_FALSE(s.caveNavLoaded);
  EXPECT_TRUE(s.enterRegion(0x5FBC));
  EXPECT_FALSE(s.inCave);
  EXPECT_EQ(&s.activeNav(), &s.fieldNav);
  EXPECT_TRUE(entryLogHas(log, "cave 7 entered (regionId 0x8007)"));
  EXPECT_TRUE(entryLogHas(log, "cave 9 entered (regionId 0x8009)"));
  EXPECT_TRUE(entryLogHas(log, "back in the field (regionId 0x5fbc)"));
}

TEST(WorldEntryScene, BackToTheFieldKeepsTheFieldWorldLoaded) {
  EntrySceneRig rig;
  WorldScene& s = *rig.scene;
  const std::filesystem::path world = rig.dir / "world";
  std::filesystem::create_directories(world);
  std::ofstream(world / "world.txt") << "w";
  ASSERT_TRUE(s.worldRenderer.init(world.string()));
  s.worldGpuReady = true;
  s.worldRenderer.addDungeonForTesting(7);
  ASSERT_TRUE(s.enterRegion(0x8007));
  EXPECT_TRUE(s.caveRendered);
  EXPECT_TRUE(s.worldRenderer.inDungeon());
  EXPECT_TRUE(s.worldRenderer.residencyPaused());
  ASSERT_TRUE(s.enterRegion(0x5FBC));
  EXPECT_FALSE(s.worldRenderer.inDungeon()) << "the cave's data went";
  EXPECT_TRUE(s.worldRenderer.isInitialized()) << "the field world stays";
  EXPECT_FALSE(s.worldRenderer.residencyPaused());
}

TEST(WorldEntryScene, ReentryKeepsAHandoffWithin150UnitsOnly) {
  struct Case {
    const char* title;
    bool handoff;
    bool carried;
    double offset;
    bool placed;
  } cases[] = {
      {"handoff nearby keeps the position", true, true, 100.0, false},
      {"handoff far away places again", true, true, 151.0, true},
      {"handoff without the character's state places again", true, false, 10.0, true},
      {"no handoff places again", false, true, 10.0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    EntrySceneRig rig;
    WorldScene& s = *rig.scene;
    rig.setEntry(0x0000, 500.0, 0.0, 500.0);
    s.enterWorld();
    s.localPlayer.x = 520.0;  // the client moved on meanwhile
    s.localPlayer.route = {{1, 2, 3}};
    s.handoffPending = c.handoff;
    s.session.carried = c.carried;
    rig.setEntry(0x0000, 520.0 + c.offset, 0.0, 500.0);
    s.phase = WorldPhase::InWorld;
    s.watchSession();
    EXPECT_EQ(s.seenEntrySerial, s.session.worldEntries);
    EXPECT_FALSE(s.handoffPending);
    EXPECT_DOUBLE_EQ(s.localPlayer.x, c.placed ? 520.0 + c.offset : 520.0);
    EXPECT_TRUE(s.localPlayer.route.empty()) << "the path is dropped either way";
  }
}

TEST(WorldEntryScene, ReentryOfAnotherEntityResyncsFully) {
  EntrySceneRig rig;
  WorldScene& s = *rig.scene;
  rig.setEntry(0x0000, 0, 0, 0);
  s.enterWorld();
  const int restarts = s.remoteEntities.restarts;
  s.combat.setTarget(77);
  // A seamless resume of the same entity: light re-sync, the target stays.
  s.session.sameWorldReentry = true;
  rig.setEntry(0x0000, 0, 0, 0);
  s.session.worldEntered.hp = 0;
  s.phase = WorldPhase::InWorld;
  s.watchSession();
  EXPECT_EQ(s.remoteEntities.restarts, restarts);
  EXPECT_EQ(s.combat.targetId, 77);
  EXPECT_TRUE(s.combat.isDead());
  EXPECT_EQ(s.ownDeathTime, rig.t) << "died while away";
  // Another entity: full re-sync, the target goes.
  rig.setEntry(0x0000, 0, 0, 0);
  s.session.worldEntered.entityId = 5151;
  s.watchSession();
  EXPECT_EQ(s.ownId, 5151);
  EXPECT_EQ(s.remoteEntities.restarts, restarts + 1);
  EXPECT_EQ(s.combat.targetId, 0);
  EXPECT_EQ(s.combat.ownId, 5151);
}

TEST(WorldEntryScene, ChannelFileHoldsTheLastPositiveChannel) {
  EntrySceneRig rig;
  WorldScene& s = *rig.scene;
  const std::filesystem::path file = rig.dir / "channel.txt";
  s.phase = WorldPhase::Connecting;
  s.session.channelId = 3;
  s.watchSession();
  EXPECT_FALSE(std::filesystem::exists(file)) << "not before the world entry";
  s.inWorld = true;
  s.watchSession();
  std::ifstream in(file);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "3");
  s.session.channelId = 0;
  s.watchSession();
  std::ifstream again(file);
  std::string kept((std::istreambuf_iterator<char>(again)), std::istreambuf_iterator<char>());
  EXPECT_EQ(kept, "3");
}

TEST(WorldEntryScene, SessionEndGoesBackToTheTitleOrTheCharacterPage) {
  struct Case {
    const char* reason;
    const char* message;
    int phase;
    const char* title;
  } cases[] = {
      {"ACCOUNT_ALREADY_CONNECTED", "", WorldPhase::Login, ""},
      {"SERVER_ERROR", "Character is busy", WorldPhase::CharacterSelect, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    LogCapture log;
    EntrySceneRig rig;
    WorldScene& s = *rig.scene;
    rig.setEntry(0x0000, 0, 0, 0);
    s.enterWorld();
    s.phase = WorldPhase::InWorld;
    s.session.fatal = true;
    s.session.failureCode = c.reason;
    s.session.failureDetail = c.message;
    s.watchSession();
    EXPECT_EQ(s.phase, c.phase);
    EXPECT_FALSE(s.inWorld);
    EXPECT_EQ(s.ownActorId, 0);
    EXPECT_TRUE(entryLogHas(log, std::string("session ended: ") + c.reason));
    if (c.title)
      EXPECT_EQ(s.startScreens.titleReturns, 1);
    else
      EXPECT_EQ(s.startScreens.titleReturns, 0);
  }
}

TEST(WorldEntryScene, ConnectTimesOutAfter45Seconds) {
  for (bool dev : {false, true}) {
    SCOPED_TRACE(dev ? "development login" : "gateway login");
    LogCapture log;
    EntrySceneRig rig;
    WorldScene& s = *rig.scene;
    s.devLogin = dev;
    s.phase = WorldPhase::Connecting;
    s.connectAttemptAt = rig.t;
    rig.t += 45.0;
    s.connectStep(rig.t);
    EXPECT_EQ(s.phase, WorldPhase::Connecting);
    rig.t += 0.1;
    s.connectStep(rig.t);
    bool timedOut = false;
    for (const std::string& l : log.lines("VantrelWorld"))
      timedOut |= l.rfind("entering timed out (", 0) == 0;
    EXPECT_TRUE(timedOut);
    EXPECT_EQ(s.connectAttemptAt, rig.t);
    EXPECT_EQ(s.phase, dev ? WorldPhase::Connecting : WorldPhase::Login);
    EXPECT_EQ(entryLogHas(log, "reconnect now"), dev);
  }
}

TEST(WorldEntryScene, TimeOfDayFromTheOverrideAndTheServerClock) {
  EntrySceneRig rig;
  WorldScene& s = *rig.scene;
  vantrel::systemPropertySet("debug.vantrel.tod", "2");
  s.updateTimeOfDay(rig.t, false);
  EXPECT_EQ(s.timeOfDay, 1.0f);
  vantrel::systemPropertySet("debug.vantrel.tod", "");
  s.inWorld = false;
  s.updateTimeOfDay(rig.t, false);
  EXPECT_EQ(s.timeOfDay, 0.5f) << "outside the world";
}

// ---- Snapshots ----

SnapshotMsg entrySnapshot(int64_t id, double region, double x, double z) {
  SnapshotMsg snapshot;
  snapshot.tick = 100;
  snapshot.receivedAt = 5.0;
  vantrel::net::proto::ActorSnapshot own{};
  own.entityId = static_cast<double>(id);
  own.regionId = region;
  own.x = x;
  own.z = z;
  snapshot.actors.push_back(own);
  return snapshot;
}

TEST(WorldEntrySnapshot, RegionChangeComesFirstAndDropsTheTarget) {
  LogCapture log;
  EntrySceneRig rig;
  WorldScene& s = *rig.scene;
  rig.setEntry(0x0000, 0, 0, 0);
  s.enterWorld();
  s.combat.setTarget(99);
  SnapshotMsg snap = entrySnapshot(4242, 0x8003, 40.0, 50.0);
  snap.actors[0].movement = "run";
  s.onSnapshot(snap);
  EXPECT_TRUE(s.inCave);
  EXPECT_DOUBLE_EQ(s.localPlayer.x, 40.0);
  EXPECT_EQ(s.localPlayer.caveId, 0x8003);
  EXPECT_EQ(s.combat.targetId, 0);
  EXPECT_TRUE(entryLogHas(log, "target gone: 99 region-change"));
  EXPECT_EQ(s.ownMotion, "run");
  EXPECT_EQ(s.localPlayer.lastServerState.speed, 50.0);
}

TEST(WorldEntrySnapshot, MaskedAndUnmaskedFlagsSpeedsAndMotion) {
  EntrySceneRig rig;
  WorldScene& s = *rig.scene;
  rig.setEntry(0x0000, 0, 0, 0);
  s.enterWorld();
  SnapshotMsg snap = entrySnapshot(4242, 0, 10.0, 10.0);
  snap.actors[0].transform = vantrel::net::proto::TransformRecord{};
  snap.actors[0].hidden = vantrel::net::proto::HiddenRecord{};
  snap.actors[0].streamer = "youtube";
  s.onSnapshot(snap);
  EXPECT_TRUE(s.ownTransformed);
  EXPECT_TRUE(s.ownHidden);
  EXPECT_TRUE(s.ownInvisible);
  EXPECT_EQ(s.ownStreamer, 4);
  EXPECT_FALSE(s.localPlayer.lastServerState.moving) << "the first snapshot has nothing to compare";

  // Masked without the bits of either group: both stay, though absent.
  SnapshotMsg masked = entrySnapshot(4242, 0, 10.0, 10.5);
  masked.masks = {0x0002};
  s.onSnapshot(masked);
  EXPECT_TRUE(s.ownTransformed);
  EXPECT_TRUE(s.ownHidden);
  EXPECT_TRUE(s.localPlayer.lastServerState.moving) << "moved 0.5 without a motion word";
  EXPECT_EQ(s.localPlayer.lastServerState.speed, 0.0);

  // Unmasked and not slow-omitted: absent means gone.
  SnapshotMsg plain = entrySnapshot(4242, 0, 10.0, 10.5);
  s.onSnapshot(plain);
  EXPECT_FALSE(s.ownTransformed);
  EXPECT_FALSE(s.ownHidden);
  EXPECT_FALSE(s.localPlayer.lastServerState.moving);

  // Walking without speeds, double speed, no mount.
  s.gameState.doubleSpeed = true;
  SnapshotMsg walk = entrySnapshot(4242, 0, 10.0, 10.5);
  walk.actors[0].movement = "walk";
  s.onSnapshot(walk);
  EXPECT_EQ(s.localPlayer.lastServerState.speed, 32.0);
}

TEST(WorldEntrySnapshot, SnapshotWithoutTheOwnEntryOnlyFeedsTheOthers) {
  EntrySceneRig rig;
  WorldScene& s = *rig.scene;
  rig.setEntry(0x0000, 0, 0, 0);
  s.enterWorld();
  SnapshotMsg snap = entrySnapshot(7, 0, 1.0, 1.0);
  snap.actors[0].actorType = "mob";
  snap.actors[0].hp = 10;
  s.onSnapshot(snap);
  ASSERT_NE(s.remoteEntities.find(7), nullptr);
  EXPECT_EQ(s.worldFlows.snapshotsSeen, 1);
  EXPECT_EQ(s.localPlayer.serverStates, 0);
}

TEST(WorldEntrySnapshot, HeldPresentationKeepsTheShownHitPoints) {
  EntrySceneRig rig;
  WorldScene& s = *rig.scene;
  rig.setEntry(0x0000, 0, 0, 0);
  s.enterWorld();
  SnapshotMsg first = entrySnapshot(7, 0, 1.0, 1.0);
  first.actors[0].hp = 80;
  s.onSnapshot(first);
  s.projector.heldUntil[7] = 1.0;
  SnapshotMsg hit = entrySnapshot(7, 0, 1.0, 1.0);
  hit.actors[0].hp = 20;
  s.onSnapshot(hit);
  EXPECT_EQ(s.remoteEntities.find(7)->hp, 80) << "the hit shows when the animation lands";
  EXPECT_EQ(*hit.actors[0].hp, 20) << "the session's snapshot is not changed";
}

TEST(WorldEntrySnapshot, RefusedOwnMoveStopsTheCharacter) {
  EntrySceneRig rig;
  WorldScene& s = *rig.scene;
  s.combat.pursuit.active = true;
  s.combat.pursuit.requestSequence = 9;
  s.localPlayer.moveRequested = true;
  s.onMoveAccepted(
      "\xEF\xBB\xBF{\"requestSequence\":9,\"accepted\":false,\"serverTick\":5,\"speed\":0,\"route\":[]}");
  EXPECT_EQ(s.localPlayer.lastAnsweredSequence, 9);
  EXPECT_FALSE(s.localPlayer.moveRequested);
  EXPECT_EQ(s.localPlayer.stopHold, 60);
  // An accepted answer and an answer to another request leave it moving.
  s.localPlayer.stopHold = 0;
  s.localPlayer.moveRequested = true;
  s.onMoveAccepted(R"({"requestSequence":10,"accepted":false,"serverTick":5,"speed":0,"route":[]})");
  s.onMoveAccepted(R"({"requestSequence":9,"accepted":true,"serverTick":5,"speed":0,"route":[]})");
  s.onMoveAccepted("not json");
  EXPECT_TRUE(s.localPlayer.moveRequested);
  EXPECT_EQ(s.localPlayer.stopHold, 0);
}

TEST(WorldEntrySnapshot, GlideFacesTheTargetAndClearsTheMoveFlag) {
  LocalPlayer player;
  player.moveRequested = true;
  player.directionSent = true;
  const int64_t serial = player.glideTo(10.0, 0.0, 0.0, 0.5, true);
  EXPECT_EQ(serial, 1);
  EXPECT_TRUE(player.gliding);
  EXPECT_FALSE(player.moveRequested);
  EXPECT_FALSE(player.directionSent);
  EXPECT_NEAR(player.heading, M_PI / 2, 1e-9);
  EXPECT_EQ(player.glide.to[0], 10.0);
  EXPECT_TRUE(std::isnan(player.glide.extra[0]));
  player.heading = 0.25;
  player.glideTo(0.0005, 0.0, 0.0, 0.5, true);
  EXPECT_EQ(player.heading, 0.25) << "too close to turn";
}

TEST(WorldEntryCombat, MonsterSkillsReadAtEntryAndCooldownsImported) {
  EntrySceneRig rig;
  WorldScene& s = *rig.scene;
  std::filesystem::create_directories(rig.dir / "actor");
  std::ofstream(rig.dir / "actor" / "mob_skills.tsv") << "MOB_A\t10,20\n";
  vantrel::net::proto::SkillCooldownRecord cd{};
  cd.skillGroup = "group:3";
  cd.cooldownKey = "group:4";
  cd.remainingMs = 2500;
  vantrel::net::proto::SkillCooldownRecord none{};
  none.skillGroup = "group:5";
  none.remainingMs = 0;
  rig.setEntry(0x0000, 0, 0, 0);
  s.session.worldEntered.skillCooldowns = std::vector<vantrel::net::proto::SkillCooldownRecord>{cd, none};
  s.combat.cooldownEnds["group:3"] = rig.t + 10.0;
  s.setupCombat(s.session.worldEntered);
  EXPECT_EQ(s.monsterSkills["MOB_A"], (std::vector<uint32_t>{10, 20}));
  EXPECT_EQ(s.combat.cooldownEnds["group:3"], rig.t + 10.0) << "a later end stays";
  EXPECT_EQ(s.combat.cooldownEnds["group:4"], rig.t + 2.5);
  EXPECT_EQ(s.combat.cooldownEnds.count("group:5"), 0u);
  EXPECT_TRUE(s.combat.acquireTarget);
}

// An effects folder whose skill table names skills 101 and 10 by code, ready
// on the scene's effect director.
void readyEntryEffects(EntrySceneRig& rig) {
  const std::filesystem::path fx = rig.dir / "fx";
  std::filesystem::create_directories(fx);
  std::ofstream(fx / "skillfx.tsv") << "K\tSKILL_SLASH\tst\tat\t101\r\n"
                                       "K\tSKILL_MOB_BITE\t\t\t10\n"
                                       "S\tat\tnot a code row\n"
                                       "K\tSHORT\t\t\n";
  ASSERT_TRUE(rig.scene->fxDirector.init(fx.string(), false));
  rig.scene->fxReady = true;
}

TEST(WorldEntryCombat, EntryPreloadsTheLearnedSkillsByTheirCodes) {
  EntrySceneRig rig;
  WorldScene& s = *rig.scene;
  readyEntryEffects(rig);
  EXPECT_EQ(s.fxDirector.codesById.size(), 2u) << "rows of other kinds and short rows are skipped";
  rig.setEntry(0x0000, 0, 0, 0);
  s.enterWorld();  // learned 101, 102, 103: only 101 has a code
  const vantrel::render::EffectSystem& fx = s.fxDirector.effects;
  EXPECT_TRUE(fx.isPreloaded("system/system_levelup"));
  EXPECT_TRUE(fx.isPreloaded("SKILL_SLASH"));
  EXPECT_FALSE(fx.isPreloaded("SKILL_MOB_BITE"));
}

TEST(WorldEntryCombat, FirstSightOfAMonsterPreloadsItsSkillsAndARemovedTargetGoes) {
  LogCapture log;
  EntrySceneRig rig;
  WorldScene& s = *rig.scene;
  readyEntryEffects(rig);
  std::filesystem::create_directories(rig.dir / "actor");
  std::ofstream(rig.dir / "actor" / "mob_skills.tsv") << "MOB_WOLF\t10\n";
  rig.setEntry(0x0000, 0, 0, 0);
  s.enterWorld();
  EXPECT_FALSE(s.fxDirector.effects.isPreloaded("SKILL_MOB_BITE"));

  SnapshotMsg snap = entrySnapshot(7, 0, 1.0, 1.0);
  snap.actors[0].actorType = "mob";
  snap.actors[0].codeName = "MOB_WOLF";
  s.onSnapshot(snap);
  EXPECT_TRUE(s.fxDirector.effects.isPreloaded("SKILL_MOB_BITE"));
  EXPECT_EQ(s.monstersSeen.count("MOB_WOLF"), 1u);
  s.seasonText = "christmas";
  EXPECT_TRUE(s.remoteEntities.useSeasonModel("MOB_EV_WINTER_SNOWMAN"));
  EXPECT_FALSE(s.remoteEntities.useSeasonModel("MOB_WOLF"));

  // The target leaves the table: it is cleared; another entity leaving is not.
  s.combat.setTarget(7);
  SnapshotMsg other = entrySnapshot(8, 0, 2.0, 2.0);
  other.actors[0].actorType = "mob";
  s.onSnapshot(other);
  EXPECT_EQ(s.combat.targetId, 7);
  SnapshotMsg gone = entrySnapshot(8, 0, 2.0, 2.0);
  gone.removals.push_back(EntityRemoval{7});
  s.onSnapshot(gone);
  EXPECT_EQ(s.combat.targetId, 0);
  EXPECT_TRUE(entryLogHas(log, "target gone: 7 actor-removed"));
}

TEST(WorldEntryCombat, CallbacksReachTheSceneAndARestartEmptiesThemUntilTheSetUp) {
  EntrySceneRig rig;
  WorldScene& s = *rig.scene;
  rig.setEntry(0x0000, 0, 0, 0);
  s.enterWorld();
  ASSERT_TRUE(s.combat.hostilityOverride);
  EXPECT_EQ(s.combat.hostilityOverride(7), 0) << "no event runs";
  // Without the interface a protected player is never attacked.
  bool answered = true;
  s.combat.confirmPk("Someone", [&](bool yes) { answered = yes; });
  EXPECT_FALSE(answered);
  double x = 0, y = 0, z = 0;
  CombatController::TargetInfo wall;
  wall.code = "WALL_A";
  EXPECT_FALSE(s.combat.approachPoint(wall, 0.0, 0.0, x, y, z)) << "not a gate";
  s.combat.restart(4242, 0);
  EXPECT_FALSE(s.combat.hostilityOverride || s.combat.confirmPk || s.combat.logLine);
  s.setupCombat(s.session.worldEntered);
  EXPECT_TRUE(s.combat.hostilityOverride && s.combat.confirmPk && s.combat.logLine);
}

TEST(WorldEntryScene, HandoffDropsTheFightAndWhatTheOldServerShowed) {
  LogCapture log;
  EntrySceneRig rig;
  WorldScene& s = *rig.scene;
  rig.setEntry(0x0000, 0, 0, 0);
  s.enterWorld();
  s.installServerMessageHooks();
  s.combat.setTarget(55);
  s.combat.pendingAttack = true;
  s.worldFlows.eventActive = true;
  s.gameState.learnRequests.record("SKILL_A", "op-1");
  ASSERT_TRUE(s.session.handoffHook);
  s.session.handoffHook();
  EXPECT_TRUE(s.handoffPending);
  EXPECT_EQ(s.combat.targetId, 0);
  EXPECT_FALSE(s.combat.pendingAttack);
  EXPECT_FALSE(s.worldFlows.eventRunning());
  EXPECT_TRUE(s.gameState.learnRequests.pending.empty());
  EXPECT_TRUE(entryLogHas(log, "target gone: 55 handoff"));
}

TEST(WorldEntryScene, WeaponSwapSyncForgetsAGoneItemWhileTheWeaponBarIsOn) {
  using vantrel::assets::RemoteConfigService;
  EntrySceneRig rig;
  WorldScene& s = *rig.scene;
  rig.setEntry(0x0000, 0, 0, 0);
  s.enterWorld();
  s.phase = WorldPhase::InWorld;
  s.ownName = "Hero";
  s.settings.weaponSwap = "Hero:SWORD|SHIELD||||||";
  vantrel::game::ItemStack sword;
  sword.slot = 6;
  sword.codeName = "SWORD";
  vantrel::game::ItemStack potion;
  potion.slot = 20;
  potion.codeName = "POTION";
  s.gameState.inventory.items = {sword, potion};

  // The weapon bar is off: nothing is looked at.
  auto barOff = std::make_shared<vantrel::assets::remoteconfig::Config>();
  barOff->modules["weaponBar"].enabled = false;
  RemoteConfigService::instance().adoptForTesting(barOff);
  s.syncWeaponSwap(rig.t);
  s.gameState.inventory.items = {potion};
  s.syncWeaponSwap(rig.t + 5.0);
  EXPECT_EQ(s.settings.weaponSwap, "Hero:SWORD|SHIELD||||||");

  // The bar on: the switch is read again once a second has passed.
  auto barOn = std::make_shared<vantrel::assets::remoteconfig::Config>();
  barOn->modules["weaponBar"].enabled = true;
  RemoteConfigService::instance().adoptForTesting(barOn);
  s.syncWeaponSwap(rig.t + 5.5);
  EXPECT_EQ(s.settings.weaponSwap, "Hero:SWORD|SHIELD||||||") << "the switch read off less than a second ago";
  rig.t += 10.0;
  s.gameState.inventory.items = {sword, potion};
  s.syncWeaponSwap(rig.t);  // the sword is seen
  s.gameState.inventory.items = {potion};
  s.syncWeaponSwap(rig.t + 0.1);  // within 0.25 s: skipped
  s.syncWeaponSwap(rig.t + 0.3);  // missing since 0.3
  s.syncWeaponSwap(rig.t + 1.7);
  EXPECT_EQ(s.settings.weaponSwap, "Hero:SWORD|SHIELD||||||") << "gone for less than 1.5 s";
  s.syncWeaponSwap(rig.t + 1.8);  // within 0.25 s of the last look: skipped
  EXPECT_EQ(s.settings.weaponSwap, "Hero:SWORD|SHIELD||||||");
  s.syncWeaponSwap(rig.t + 2.0);
  EXPECT_EQ(s.settings.weaponSwap, "Hero:|SHIELD||||||") << "the never-seen shield stays";
  RemoteConfigService::instance().adoptForTesting(nullptr);
}

}  // namespace
}  // namespace vantrel_app
