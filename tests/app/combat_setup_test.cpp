// The combat wiring of a world entry: the hooks installed in their order with
// the monster skill file between them, the notice routes, the siege error
// codes, and the own character's movement and approach handlers.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>

#include "app/combat/siege_structures.h"
#include "app/world/combat_setup_rules.h"
#include "entry_scene_rig.h"

namespace vantrel_app {
namespace {

const std::vector<std::string> kRowOrder = {"attackReach",
                                            "skillMeta",
                                            "buffPlanFor",
                                            "autoTarget",
                                            "showNotice",
                                            "hudNotice",
                                            "askPkConfirm",
                                            "slotFailed",
                                            "stopForAttack",
                                            "faceTarget",
                                            "stopForBlink",
                                            "serverTick",
                                            "clearFlowsFlag",
                                            "targetUnavailable",
                                            "attackPresentation",
                                            "isPresentationHeld",
                                            "onReset",
                                            "prepareBlink",
                                            "syncOwnPosition",
                                            "placeAfterResurrect",
                                            "attackStartPosition",
                                            "dashTo",
                                            "knockBack",
                                            "regionToWorld",
                                            "botRunning",
                                            "arenaRelation",
                                            "guildRelation",
                                            "siegeError",
                                            "playFx",
                                            "stopFx",
                                            "approachForSkill",
                                            "isPartyMember",
                                            "logLine",
                                            "lineBlocked",
                                            "gateApproach",
                                            "entityMotion",
                                            "nearestWalkable",
                                            "spacingBodies",
                                            "groundSkillTarget",
                                            "setEntityHp",
                                            "onSnapshot",
                                            "onRemoved",
                                            "onRevived",
                                            "npcName",
                                            "/actor/mob_skills.tsv",
                                            "onModelCode",
                                            "useSeasonModel",
                                            "markEntityDead",
                                            "reviveEntity",
                                            "isOnScreen",
                                            "fxPlayClip",
                                            "faceAttacker",
                                            "attackFallback"};

void writeMobSkills(EntrySceneRig& rig, const std::string& text) {
  std::filesystem::create_directories(rig.dir / "actor");
  std::ofstream(rig.dir / "actor" / "mob_skills.tsv", std::ios::binary) << text;
}

TEST(CombatSetup, EveryEntryInstallsTheRowsInOrderAndRereadsTheMonsterSkills) {
  LogCapture log;
  EntrySceneRig rig;
  WorldScene& s = *rig.scene;
  writeMobSkills(rig, "MOB_A\t1,2,3\nNO_TAB_LINE\n\nMOB_A\t7\nMOB_EMPTY\t\nMOB_GAP\t,5\n");
  rig.setEntry(0x0000, 0, 0, 0);
  s.enterWorld();
  EXPECT_EQ(s.combatWiring, kRowOrder);
  EXPECT_EQ(s.monsterSkills["MOB_A"], (std::vector<uint32_t>{7})) << "a later line replaces the list";
  EXPECT_EQ(s.monsterSkills.count("NO_TAB_LINE"), 0u);
  EXPECT_TRUE(s.monsterSkills.at("MOB_EMPTY").empty());
  EXPECT_EQ(s.monsterSkills["MOB_GAP"], (std::vector<uint32_t>{0, 5}));
  EXPECT_TRUE(entryLogHas(log, "combat: hp 120/300 mp 40 lvl 17 skills 3"));

  // Every hook the controller calls is there; a second entry installs the
  // same rows once more (none twice) and reads the file again.
  EXPECT_TRUE(s.combat.skillRange && s.combat.onSkillTeleport && s.combat.spacingBodies &&
              s.combat.onAttackStarted);
  EXPECT_TRUE(s.remoteEntities.playFx && s.remoteEntities.isOnScreen && s.remoteEntities.fxPlayClip);
  writeMobSkills(rig, "MOB_A\t9\n");
  s.combat.restart(s.ownId, 20);
  s.setupCombat(s.session.worldEntered);
  EXPECT_EQ(s.combatWiring, kRowOrder);
  EXPECT_EQ(s.monsterSkills["MOB_A"], (std::vector<uint32_t>{9}));
  EXPECT_EQ(s.monsterSkills["MOB_GAP"], (std::vector<uint32_t>{0, 5}))
      << "entries are replaced, none removed";
}

TEST(CombatSetup, NoticeCodesTakeTheirRoutes) {
  const std::map<std::string, std::string> texts = {
      {"ui.UIIT_SIEGE_GATE", "The gate holds."},
      {"ui.UIIT_MSG_SOMETHING", "Something."},
      {"pt.Move closer to the loot.", "Approchez-vous."},
      {"sess.action_failed", "Failed."},
  };
  const auto withoutSession = [&](const std::string& key) {
    if (key == "sess.action_failed") return key;  // a missing key answers itself
    auto it = texts.find(key);
    return it == texts.end() ? std::string() : it->second;
  };
  const auto lookup = [&](const std::string& key) {
    auto it = texts.find(key);
    return it == texts.end() ? key : it->second;
  };
  const auto fortressKey = [](uint32_t n) {
    // The numbers are the controller's hex codes.
    return n == 0x3006   ? std::string("UIIT_SIEGE_GATE")
           : n == 0x3041 ? std::string("UIIT_NO_TEXT")
                         : std::string();
  };
  struct Case {
    const char* code;
    bool sessionText;
    CombatNoticeRoute::Kind kind;
    const char* key;
    const char* text;
  };
  const Case cases[] = {
      {"BATTLE_ROYALE_ORB_TOO_FAR", true, CombatNoticeRoute::System, "", "Approchez-vous."},
      {"BATTLE_ROYALE_FULL", true, CombatNoticeRoute::System, "",
       "Battle Royale is full: you were not taken into this match."},
      {"BATTLE_ROYALE_ORB_OPENED", true, CombatNoticeRoute::None, "", ""},
      {"SIEGE_ERR_3006", true, CombatNoticeRoute::Keyed, "UIIT_SIEGE_GATE", "The gate holds."},
      {"SIEGE_ERR_3041", true, CombatNoticeRoute::System, "", "Failed."},
      {"SIEGE_ERR_3041", false, CombatNoticeRoute::System, "", "This action could not be completed."},
      {"SIEGE_ERR_3999", true, CombatNoticeRoute::System, "", "Failed."},
      {"SIEGE_ERR_30X6", true, CombatNoticeRoute::Keyed, "SIEGE_ERR_30X6", "ui.SIEGE_ERR_30X6"},
      {"SIEGE_ERR_303C", true, CombatNoticeRoute::System, "", "Failed."},
      {"UIIT_MSG_SOMETHING", true, CombatNoticeRoute::Keyed, "UIIT_MSG_SOMETHING", "Something."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.code) + (c.sessionText ? "" : " without sess.action_failed"));
    const CombatNoticeRoute route = c.sessionText ? routeCombatNotice(c.code, lookup, fortressKey)
                                                  : routeCombatNotice(c.code, withoutSession, fortressKey);
    EXPECT_EQ(route.kind, c.kind);
    EXPECT_EQ(route.key, c.key);
    EXPECT_EQ(route.text, c.text);
  }
}

TEST(CombatSetup, KeyedNoticesAndTheConsoleLineWithoutTheInterface) {
  EntrySceneRig rig;
  WorldScene& s = *rig.scene;
  rig.setEntry(0x0000, 0, 0, 0);
  s.enterWorld();
  const size_t before = s.hudBridge.notices.size();
  // Without the interface a failure key becomes a white HUD notice, any
  // other key a pink one.
  s.showKeyedNotice("UIIT_MSG_STRGERR_CANNOT_FIND_TARGET", "No target.");
  s.showKeyedNotice("UIIT_MSG_HELLO", "Hello.");
  ASSERT_EQ(s.hudBridge.notices.size(), before + 2);
  EXPECT_EQ(s.hudBridge.notices[before].color, 0xFFFFFF);
  EXPECT_EQ(s.hudBridge.notices[before + 1].color, 0xEF99FF);
  // The combat notice itself shows nothing without the interface.
  s.combat.showNotice("SIEGE_ERR_3006");
  EXPECT_EQ(s.hudBridge.notices.size(), before + 2);
}

TEST(CombatSetup, PlayerKillingQuestion) {
  EXPECT_EQ(pkConfirmText("Attack %s? %s", "Bob"), "Attack Bob? %s") << "only the first one";
  EXPECT_EQ(pkConfirmText("Attack them?", "Bob"), "Attack them?");
  EXPECT_EQ(pkConfirmText("%", "Bob"), "%");
  EXPECT_EQ(pkConfirmText("Attack %s?", "<b>Bob</b>"), "Attack <b>Bob</b>?") << "the name goes in as text";
}

TEST(CombatSetup, SeasonModel) {
  EXPECT_TRUE(useSeasonModel("christmas", "MOB_EV_WINTER"));
  EXPECT_TRUE(useSeasonModel("christmas", "MOB_EV_WINTER_SNOWMAN"));
  EXPECT_FALSE(useSeasonModel("halloween", "MOB_EV_WINTER"));
  EXPECT_FALSE(useSeasonModel("christmas", "MOB_EV_WINTE"));
  EXPECT_FALSE(useSeasonModel("christmas", "MOB_SNOW_MOB_EV_WINTER"));
}

TEST(CombatSetup, SiegeErrorCodeMatrix) {
  auto structure = [](uint8_t fourth) {
    SiegeQuery q;
    q.found = true;
    q.kind = "mob";
    q.hasRecord = true;
    q.typeIds = {1, 2, 5, fourth};
    q.guildContextActive = true;
    q.bySkill = true;
    return q;
  };
  struct Case {
    const char* name;
    SiegeQuery query;
    int expected;
  };
  std::vector<Case> cases;
  cases.push_back({"unknown target", SiegeQuery{}, 0});
  SiegeQuery ally;
  ally.found = true;
  ally.kind = "player";
  ally.guildRelation = 1;
  cases.push_back({"allied player", ally, 0x303C});
  ally.guildRelation = 2;
  cases.push_back({"hostile player", ally, 0});
  SiegeQuery mob;
  mob.found = true;
  mob.kind = "mob";
  mob.friendlyMob = true;
  cases.push_back({"friendly monster without a record", mob, 0x303C});
  mob.friendlyMob = false;
  cases.push_back({"monster without a record", mob, 0});
  SiegeQuery plain = mob;
  plain.hasRecord = true;
  plain.typeIds = {1, 2, 6, 5};
  cases.push_back({"ordinary monster record", plain, 0});
  SiegeQuery off = structure(5);
  off.guildContextActive = false;
  cases.push_back({"structure, guild context off", off, 0x3041});
  SiegeQuery attack = structure(5);
  attack.bySkill = false;
  cases.push_back({"structure, plain attack", attack, 0x3006});
  SiegeQuery gateFriendly = structure(5);
  gateFriendly.friendlyMob = true;
  cases.push_back({"skill, type 5, friendly", gateFriendly, 0x303E});
  SiegeQuery gate00 = structure(5);
  gate00.code = "FORT_GATE_00";
  cases.push_back({"skill, type 5, _00", gate00, 0x3044});
  SiegeQuery gate01 = structure(5);
  gate01.code = "FORT_GATE_01";
  cases.push_back({"skill, type 5, other code", gate01, 0});
  SiegeQuery state = structure(3);
  state.structState = 2;
  cases.push_back({"skill, type 3 with a state", state, 0x3042});
  SiegeQuery noState = structure(3);
  cases.push_back({"skill, type 3 without a state", noState, 0});
  SiegeQuery other = structure(7);
  other.friendlyMob = true;
  cases.push_back({"skill, other type, friendly", other, 0x303F});
  cases.push_back({"skill, other type", structure(7), 0});
  SiegeQuery pet;
  pet.found = true;
  pet.kind = "pet";
  cases.push_back({"other kind", pet, 0});
  for (const Case& c : cases) EXPECT_EQ(siegeErrorCode(c.query), c.expected) << c.name;
}

TEST(CombatSetup, RegionLocalPositions) {
  double x = 0, z = 0;
  regionToWorld(0x8012, 10.0, 20.0, 1, 1, x, z);
  EXPECT_EQ(x, 10.0);
  EXPECT_EQ(z, 20.0);
  regionToWorld(0x0203, 10.0, 20.0, 1, 1, x, z);
  EXPECT_EQ(x, (3 - 1) * 1920.0 + 10.0);
  EXPECT_EQ(z, (2 - 1) * 1920.0 + 20.0);
  // A region that is no 16-bit number leaves the point as it came.
  for (double bad :
       {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), -1.0, 1e12}) {
    regionToWorld(bad, 10.0, 20.0, 1, 1, x, z);
    EXPECT_EQ(x, 10.0);
    EXPECT_EQ(z, 20.0);
  }
}

TEST(CombatSetup, SkillApproachDistances) {
  struct Case {
    double a, b, dy, stop, hold;
  };
  const Case cases[] = {
      {6, 10, 0, 2, 0},                    // hold below 0 becomes 0
      {3, 10, 0, 0, 0},                    // no room: no walk
      {30, 10, 0, 26, 10},                 // the second reach caps the hold
      {50, 40, 30, 36, std::sqrt(700.0)},  // reaches reduced to their horizontal part
      {20, 40, 30, 0, 0},                  // the height eats the reach
  };
  for (const Case& c : cases) {
    const SkillApproach out = skillApproach(c.a, c.b, c.dy);
    EXPECT_NEAR(out.stop, c.stop, 1e-9) << c.a << "/" << c.dy;
    EXPECT_NEAR(out.hold, c.hold, 1e-9) << c.a << "/" << c.dy;
  }
}

TEST(CombatSetup, GroundPointsKeepToTheReach) {
  const std::array<double, 2> pulled = pullToReach(100, 100, 100 + 480, 100 + 640, 300);  // 800 away
  EXPECT_NEAR(pulled[0], 100 + 180, 1e-9);
  EXPECT_NEAR(pulled[1], 100 + 240, 1e-9);
  EXPECT_EQ(pullToReach(0, 0, 480, 640, 0)[0], 480) << "no reach: the point stays";
  EXPECT_EQ(pullToReach(NAN, 0, 480, 640, 300)[0], 480);
  const auto ahead = groundPointAhead(100, 100, M_PI / 2, 300);
  ASSERT_TRUE(ahead);
  EXPECT_NEAR((*ahead)[0], 400, 1e-9);
  EXPECT_NEAR((*ahead)[1], 100, 1e-9);
  EXPECT_NEAR((*groundPointAhead(0, 0, 0, 0))[1], 500, 1e-9);
  EXPECT_NEAR((*groundPointAhead(0, 0, 0, 900))[1], 500, 1e-9) << "at most 500 ahead";
  EXPECT_FALSE(groundPointAhead(NAN, 0, 0, 0));
}

TEST(CombatSetup, LooseOnScreenTest) {
  // Identity view and an orthographic projection of x, y in -100..100.
  std::array<float, 16> view{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  std::array<float, 16> proj{0.01f, 0, 0, 0, 0, 0.01f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  EXPECT_TRUE(looseOnScreen(view, proj, 800, 600, 100, -10, 0)) << "the right edge";
  EXPECT_TRUE(looseOnScreen(view, proj, 800, 600, 200, -10, 0)) << "1.5 widths is near enough";
  EXPECT_FALSE(looseOnScreen(view, proj, 800, 600, 230, -10, 0));
  EXPECT_FALSE(looseOnScreen(view, proj, 800, 600, -230, -10, 0));
  EXPECT_TRUE(looseOnScreen(view, proj, 0.5, 600, 1e6, 0, 0)) << "no viewport";
  proj[15] = -1.0f;  // everything behind the camera
  EXPECT_FALSE(looseOnScreen(view, proj, 800, 600, 0, 0, 0));
}

TEST(CombatSetup, GateDepthKeys) {
  EXPECT_EQ(gateDepthKey("FORT_GATE_A", 10.5, -3.5, -1), "FORT_GATE_A:11:-4:-1");
  EXPECT_EQ(gateDepthKey("FORT_GATE_A", 10.49, 3.2, 1), "FORT_GATE_A:10:3:1");
}

// ---- The own character's movement on the scene ----

struct MoveRig {
  MoveRig() {
    rig.setEntry(0x0000, 0, 0, 0);
    rig.scene->enterWorld();
    s.remoteEntities.originX = 0;
    s.remoteEntities.originZ = 0;
    s.localPlayer.x = 100.0;
    s.localPlayer.z = 100.0;
    s.localPlayer.y = 0.0;
  }
  EntrySceneRig rig;
  WorldScene& s = *rig.scene;
};

TEST(CombatMovement, PositionSyncWithoutApplyGlidesOnlyForShortDistances) {
  for (double d : {0.0, 250.0, 251.0}) {
    MoveRig m;
    const int64_t glides = m.s.localPlayer.glideSerial;
    m.s.combat.onSkillTeleport(false, false, false, 0x0000, 100.0 + d, 0.0, 100.0, 0.0, 0.0);
    const bool glided = m.s.localPlayer.glideSerial != glides;
    EXPECT_EQ(glided, d == 250.0) << d;
    if (glided) EXPECT_NEAR(m.s.localPlayer.glide.seconds, 250.0 / 600.0, 1e-9);
    EXPECT_TRUE(m.s.localPlayer.waypoints.empty()) << "no waypoint without apply";
  }
  // The server's time when it is a positive number, the speed rule otherwise.
  MoveRig m;
  m.s.combat.onSkillTeleport(false, false, false, 0x0000, 200.0, 0.0, 100.0, 700.0, 0.0);
  EXPECT_NEAR(m.s.localPlayer.glide.seconds, 0.7, 1e-9);
  m.s.combat.onSkillTeleport(false, false, false, 0x0000, 160.0, 0.0, 100.0, NAN, 0.0);
  EXPECT_NEAR(m.s.localPlayer.glide.seconds, 60.0 / 600.0, 1e-9);
}

TEST(CombatMovement, PositionSyncWithApplyRetargetsGlidesOrPlaces) {
  MoveRig m;
  LocalPlayer& p = m.s.localPlayer;
  m.s.combat.onSkillTeleport(true, false, false, 0x0000, 200.0, 0.0, 100.0, 0.0, 0.0);
  EXPECT_TRUE(p.gliding);
  EXPECT_NEAR(p.glide.seconds, 100.0 / 600.0, 1e-9);
  m.s.combat.onSkillTeleport(true, true, false, 0x0000, 210.0, 1.0, 90.0, 0.0, 0.0);
  EXPECT_EQ(p.glide.to[0], 210.0) << "the running glide ends at the new point";
  EXPECT_EQ(p.glide.to[2], 90.0);
  m.s.combat.onSkillTeleport(true, false, true, 0x0000, 300.0, 2.0, 100.0, 0.0, 0.0);
  EXPECT_FALSE(p.gliding);
  EXPECT_TRUE(p.placed);
  EXPECT_EQ(p.x, 300.0);
  EXPECT_EQ(p.secondPosition[0], 300.0);
  EXPECT_EQ(p.groundHeight, 2.0);
  ASSERT_EQ(p.waypoints.size(), 3u);
  EXPECT_EQ(p.waypoints.back().x, 300.0);
  EXPECT_EQ(p.waypoints.back().kind, 1);
}

TEST(CombatMovement, AttackStopKeepsACorrectedPositionOnce) {
  MoveRig m;
  LocalPlayer& p = m.s.localPlayer;
  m.s.combat.onOwnAttackPosition(0x0000, 120.0, 0.0, 130.0);
  EXPECT_TRUE(p.keepPosition);
  m.s.combat.onOwnAttackStarted();
  EXPECT_EQ(p.x, 120.0);
  EXPECT_EQ(p.z, 130.0);
  EXPECT_FALSE(p.keepPosition) << "the flag is one-shot";
  EXPECT_TRUE(p.stops.empty());
  m.s.combat.onOwnAttackStarted();
  ASSERT_EQ(p.stops.size(), 1u);
  EXPECT_TRUE(std::isinf(p.stops[0].seconds));
  EXPECT_FALSE(p.correctionActive);
}

TEST(CombatMovement, BlinkDashAndKnockBack) {
  MoveRig m;
  LocalPlayer& p = m.s.localPlayer;
  m.s.combat.onOwnBlinkCast(400.0);
  EXPECT_TRUE(p.blinkPending);
  EXPECT_EQ(p.blinkDeadlineMs, m.rig.t * 1000.0 + 1900.0);
  m.s.combat.onOwnBlinkCast(-50.0);
  EXPECT_EQ(p.blinkDeadlineMs, m.rig.t * 1000.0 + 1500.0);
  m.s.combat.haltOwnMovement();
  ASSERT_EQ(p.stops.size(), 1u);
  EXPECT_EQ(p.stops[0].seconds, 60.0);

  m.s.combat.onOwnDash(0x0000, 150.0, 0.0, 100.0);
  EXPECT_NEAR(p.glide.seconds, 0.1, 1e-9);
  const int64_t glides = p.glideSerial;
  m.s.combat.onOwnDash(0x0000, 100.0, 0.0, 100.0);
  EXPECT_EQ(p.glideSerial, glides) << "no dash in place";

  m.s.combat.onOwnKnockBack(0x0000, 120.0, 0.0, 100.0, 50.0);
  EXPECT_NEAR(p.glide.seconds, 0.2, 1e-9);
  EXPECT_EQ(p.waypoints.size(), 1u);
  for (double bad : {-10.0, static_cast<double>(NAN), static_cast<double>(INFINITY)}) {
    m.s.combat.onOwnKnockBack(0x0000, 120.0, 0.0, 100.0, bad);
    EXPECT_EQ(p.glide.seconds, 0.0) << bad;
  }
}

TEST(CombatMovement, WalkIntoSkillRange) {
  MoveRig m;
  WorldScene& s = m.s;
  RemoteEntities::Info mob;
  mob.id = 7;
  mob.kind = "mob";
  mob.x = 200.0;
  mob.z = 100.0;
  s.remoteEntities.entities[7] = mob;
  int arrived = 0;
  s.worldFlows.skillReaches[31] = {6.0, 10.0};
  EXPECT_TRUE(s.combat.approachAndCast(
      31, 7, false, [&] { ++arrived; }, [] {}));
  ASSERT_EQ(s.worldFlows.approaches.size(), 1u);
  EXPECT_EQ(s.worldFlows.approaches[0].stop, 2.0);
  EXPECT_EQ(s.worldFlows.approaches[0].hold, 0.0);
  s.worldFlows.approaches[0].onArrive();
  EXPECT_EQ(arrived, 1);

  s.worldFlows.skillReaches[32] = {3.0, 10.0};
  EXPECT_FALSE(s.combat.approachAndCast(
      32, 7, false, [] {}, [] {}))
      << "no room to stop";
  s.worldFlows.skillReaches[33] = {150.0, 10.0};
  EXPECT_FALSE(s.combat.approachAndCast(
      33, 7, false, [] {}, [] {}))
      << "already in range";
  EXPECT_FALSE(s.combat.approachAndCast(
      99, 7, false, [] {}, [] {}))
      << "no reach known";
  EXPECT_FALSE(s.combat.approachAndCast(
      31, 8, false, [] {}, [] {}))
      << "unknown target";
  EXPECT_EQ(s.worldFlows.approaches.size(), 1u);
}

TEST(CombatMovement, SpacingBodiesStopAtThirtyTwo) {
  MoveRig m;
  WorldScene& s = m.s;
  for (int i = 1; i <= 44; ++i) {
    RemoteEntities::Info info;
    info.id = i;
    info.kind = i == 41 ? "npc" : "mob";
    info.dead = i == 42;
    info.present = i != 43;
    info.x = 100.0 + (i == 44 ? 500.0 : i * 0.1);
    info.z = 100.0;
    s.remoteEntities.entities[i] = info;
  }
  std::vector<spacing::Body> bodies = s.combat.spacingBodies(1, 100.0, 100.0, 50.0);
  ASSERT_EQ(bodies.size(), 32u);
  EXPECT_NEAR(bodies.front().x, 100.2, 1e-9) << "the excluded id is skipped";
  EXPECT_EQ(bodies.front().radius, 22.0) << "no bot catalogue";
  s.remoteEntities.entities.erase(2);
  for (int i = 3; i <= 33; ++i) s.remoteEntities.entities.erase(i);
  bodies = s.combat.spacingBodies(1, 100.0, 100.0, 50.0);
  std::vector<int64_t> ids;
  for (const auto& b : bodies) ids.push_back(static_cast<int64_t>(std::lround((b.x - 100.0) * 10)));
  EXPECT_EQ(ids, (std::vector<int64_t>{34, 35, 36, 37, 38, 39, 40})) << "npc, dead, hidden, far: skipped";
}

TEST(CombatMovement, GroundPointAheadOnTheTouchLayout) {
  MoveRig m;
  m.s.camYaw = static_cast<float>(M_PI / 2);
  SkillMeta meta;
  meta.found = true;
  meta.hasGroundReach = true;
  meta.groundReach = 300.0;
  m.s.worldFlows.skillMetas[5] = meta;
  double x = 0, z = 0;
  ASSERT_TRUE(m.s.combat.groundTargetAt(5, x, z));
  EXPECT_NEAR(x, 400.0, 1e-3);
  EXPECT_NEAR(z, 100.0, 1e-3);
  ASSERT_TRUE(m.s.combat.groundTargetAt(6, x, z));
  EXPECT_NEAR(x, 600.0, 1e-3) << "no reach: 500 ahead";
}

TEST(CombatMovement, GateApproachProbesOncePerGateAndSide) {
  MoveRig m;
  WorldScene& s = m.s;
  // A gate 10 wide and 4 deep at (0, 0) facing +z; a wall at depth 30 on the
  // +z side closes the probe.
  static const std::vector<SiegeStructure> table = {
      SiegeStructure{"FORT_GATE_A", {{{-5.0f, 0.0f, -2.0f}}, {{5.0f, 0.0f, 2.0f}}}}};
  s.siegeTable = &table;
  s.fieldNav.surface = [](float, float) { return 0.0f; };
  vantrel::nav::NavArea wall;
  wall.polygon = {{-50, 30}, {50, 30}, {50, 31}, {-50, 31}};
  s.fieldNav.blockedAreas.push_back(wall);
  s.localPlayer.nav = &s.fieldNav;
  s.localPlayer.y = 0.0;
  CombatController::TargetInfo gate;
  gate.code = "FORT_GATE_A";
  gate.x = 0.0;
  gate.z = 0.0;
  double x = 0, y = 0, z = 0;
  ASSERT_TRUE(s.combat.approachPoint(gate, 2.0, 60.0, x, y, z));
  EXPECT_EQ(s.gateDepthProbes, 1);
  ASSERT_EQ(s.gateDepthCache.count("FORT_GATE_A:0:0:1"), 1u);
  const double depth = s.gateDepthCache["FORT_GATE_A:0:0:1"];
  EXPECT_GT(depth, 6.0);
  EXPECT_NEAR(x, 2.0, 1e-4);
  EXPECT_NEAR(z, depth, 1e-4) << "in front of the gate at the probed depth";
  ASSERT_TRUE(s.combat.approachPoint(gate, 20.0, 80.0, x, y, z));
  EXPECT_EQ(s.gateDepthProbes, 1) << "the second approach uses the cached depth";
  EXPECT_NEAR(x, 5.0, 1e-4) << "clamped to the gate's width";
  gate.code = "FORT_WALL_A";
  EXPECT_FALSE(s.combat.approachPoint(gate, 2.0, 60.0, x, y, z));
}

// ---- The automatic attack target ----

RemoteEntities::Info targetEntity(int64_t id, const char* kind, double x, double z) {
  RemoteEntities::Info info;
  info.id = id;
  info.kind = kind;
  info.x = x;
  info.z = z;
  info.hp = 50.0;
  return info;
}

TEST(CombatTargets, TheCurrentTargetIsKeptWithinReach) {
  MoveRig m;
  WorldScene& s = m.s;
  s.remoteEntities.entities[7] = targetEntity(7, "mob", 100.0 + 219.0, 100.0);
  s.remoteEntities.entities[8] = targetEntity(8, "mob", 150.0, 100.0);
  s.combat.setTarget(7);
  EXPECT_EQ(s.acquireAttackTarget(), 7) << "219 units: kept without looking at candidates";
  s.remoteEntities.entities[7].x = 100.0 + 221.0;
  EXPECT_EQ(s.acquireAttackTarget(), 8) << "221 units: a candidate in range wins";
  s.remoteEntities.entities.erase(8);
  EXPECT_EQ(s.acquireAttackTarget(), 7) << "the far target is the fallback";
  s.remoteEntities.entities[7].dead = true;
  EXPECT_EQ(s.acquireAttackTarget(), 0) << "a dead target is replaced; no candidate: none";
}

TEST(CombatTargets, APartyMemberIsNeverKeptNorTheFallback) {
  MoveRig m;
  WorldScene& s = m.s;
  s.remoteEntities.entities[7] = targetEntity(7, "player", 110.0, 100.0);
  vantrel::game::PartyMember member;
  member.entityId = 7;
  s.gameState.party.members.push_back(member);
  s.combat.setTarget(7);
  EXPECT_EQ(s.acquireAttackTarget(), 0);
  s.remoteEntities.entities[8] = targetEntity(8, "mob", 200.0, 100.0);
  EXPECT_EQ(s.acquireAttackTarget(), 8);
}

TEST(CombatTargets, AMonsterBehindAWallIsSkipped) {
  MoveRig m;
  WorldScene& s = m.s;
  s.fieldNav.surface = [](float, float) { return 0.0f; };
  s.localPlayer.nav = &s.fieldNav;
  vantrel::nav::NavArea wall;
  wall.polygon = {{120, 90}, {125, 90}, {125, 110}, {120, 110}};
  s.fieldNav.blockedAreas.push_back(wall);
  s.remoteEntities.entities[7] = targetEntity(7, "mob", 130.0, 100.0);  // behind the wall
  s.remoteEntities.entities[8] = targetEntity(8, "mob", 100.0, 160.0);  // farther, in the open
  EXPECT_EQ(s.acquireAttackTarget(), 8);
  s.fieldNav.blockedAreas.clear();
  EXPECT_EQ(s.acquireAttackTarget(), 7);
}

TEST(CombatTargets, CandidatesListDeadAndHiddenRulesInOrder) {
  MoveRig m;
  WorldScene& s = m.s;
  s.remoteEntities.entities[1] = targetEntity(1, "mob", 110.0, 100.0);
  s.remoteEntities.entities[2] = targetEntity(2, "mob", 111.0, 100.0);
  s.remoteEntities.entities[2].hp = 0.0;
  s.remoteEntities.entities[3] = targetEntity(3, "mob", 112.0, 100.0);
  s.remoteEntities.entities[3].present = false;
  s.remoteEntities.entities[4] = targetEntity(4, "player", 113.0, 100.0);
  const std::vector<assist::Candidate> list = s.assistCandidates();
  ASSERT_EQ(list.size(), 2u) << "hidden entities and players are not listed";
  EXPECT_TRUE(list[0].attackable);
  EXPECT_EQ(list[1].id, 2);
  EXPECT_FALSE(list[1].attackable) << "hp 0 stays listed, never picked";
}

// ---- Target cycling and the nearest unique monster ----

TEST(CombatTargets, CyclingAddsHostilePlayersByTheOpenCombatOrTheController) {
  struct Case {
    const char* name;
    bool openCombat;
    bool partyMember;
    bool controllerHostile;
    int64_t expected;
  };
  const std::vector<Case> cases = {
      {"open combat: a stranger", true, false, false, 7},
      {"open combat: a party member", true, true, true, 0},
      {"no open combat: the controller says hostile", false, false, true, 7},
      {"no open combat: the controller says no", false, true, false, 0},
  };
  for (const Case& c : cases) {
    MoveRig m;
    WorldScene& s = m.s;
    s.remoteEntities.entities[7] = targetEntity(7, "player", 150.0, 100.0);
    s.eventWorld.captureTheFlagRunning = c.openCombat;
    if (c.partyMember) {
      vantrel::game::PartyMember member;
      member.entityId = 7;
      s.gameState.party.members.push_back(member);
    }
    if (c.controllerHostile) s.combat.hostileIds.insert(7);
    s.cycleTarget();
    EXPECT_EQ(s.combat.targetId, c.expected) << c.name;
  }

  // Dead players, players with hp 0 and hidden ones are never listed.
  MoveRig m;
  WorldScene& s = m.s;
  s.eventWorld.captureTheFlagRunning = true;
  s.remoteEntities.entities[7] = targetEntity(7, "player", 150.0, 100.0);
  s.remoteEntities.entities[7].dead = true;
  s.remoteEntities.entities[8] = targetEntity(8, "player", 150.0, 100.0);
  s.remoteEntities.entities[8].hp = 0.0;
  s.remoteEntities.entities[9] = targetEntity(9, "player", 150.0, 100.0);
  s.remoteEntities.entities[9].present = false;
  s.cycleTarget();
  EXPECT_EQ(s.combat.targetId, 0);
}

TEST(CombatTargets, TheRightScreenEdgeIsOnScreenAndWallsHideCandidates) {
  MoveRig m;
  WorldScene& s = m.s;
  s.localPlayer.x = 0.0;
  s.localPlayer.z = 0.0;
  // Identity matrices: scene x 1 is the right edge of a 100 x 100 screen.
  s.lastCamera.width = 100.0f;
  s.lastCamera.height = 100.0f;
  s.lastCamera.valid = true;
  s.remoteEntities.entities[7] = targetEntity(7, "mob", 1.0, 0.0);
  s.cycleTarget();
  EXPECT_EQ(s.combat.targetId, 7) << "screen x = width is inside";
  s.combat.clearTarget();
  s.remoteEntities.entities[7].x = 1.01;
  s.cycleTarget();
  EXPECT_EQ(s.combat.targetId, 0) << "just past the edge";

  // The line of sight, while the own position has navigation data.
  s.lastCamera.valid = false;
  s.fieldNav.surface = [](float, float) { return 0.0f; };
  s.localPlayer.nav = &s.fieldNav;
  vantrel::nav::NavArea wall;
  wall.polygon = {{20, -10}, {25, -10}, {25, 10}, {20, 10}};
  s.fieldNav.blockedAreas.push_back(wall);
  s.remoteEntities.entities[7].x = 30.0;
  s.cycleTarget();
  EXPECT_EQ(s.combat.targetId, 0) << "behind the wall";
  s.fieldNav.blockedAreas.clear();
  s.cycleTarget();
  EXPECT_EQ(s.combat.targetId, 7);
}

TEST(CombatTargets, TheNearestUniqueMonster) {
  MoveRig m;
  WorldScene& s = m.s;
  s.remoteEntities.entities[7] = targetEntity(7, "mob", 150.0, 100.0);    // 50 east
  s.remoteEntities.entities[8] = targetEntity(8, "mob", 100.0, 150.0);    // 50 south: a tie
  s.remoteEntities.entities[9] = targetEntity(9, "mob", 120.0, 100.0);    // nearer, not unique
  s.remoteEntities.entities[10] = targetEntity(10, "mob", 100.0, 320.0);  // 220 away
  s.worldFlows.monsterRarities = {{7, 3}, {8, 8}, {9, 1}, {10, 3}};
  EXPECT_EQ(s.nearestUniqueId(), 7) << "equal distances: the first met";
  s.remoteEntities.entities[7].dead = true;
  EXPECT_EQ(s.nearestUniqueId(), 8);
  s.remoteEntities.entities[8].hp = 0.0;
  EXPECT_EQ(s.nearestUniqueId(), 0) << "220 units is out of reach";

  // Behind a wall while the own position has navigation data.
  s.remoteEntities.entities[8].hp = 50.0;
  s.fieldNav.surface = [](float, float) { return 0.0f; };
  s.localPlayer.nav = &s.fieldNav;
  vantrel::nav::NavArea wall;
  wall.polygon = {{90, 120}, {110, 120}, {110, 125}, {90, 125}};
  s.fieldNav.blockedAreas.push_back(wall);
  EXPECT_EQ(s.nearestUniqueId(), 0);
}

TEST(CombatTargets, TheAttackReportsASiegeErrorAndTheAttackKeyFallsBackToIt) {
  MoveRig m;
  WorldScene& s = m.s;
  std::vector<std::string> notices;
  s.combat.showNotice = [&](const std::string& code) { notices.push_back(code); };
  s.combat.siegeCheck = [](long long, bool) { return 0x3041; };
  s.remoteEntities.entities[7] = targetEntity(7, "mob", 150.0, 100.0);
  s.combat.setTarget(7);
  EXPECT_FALSE(s.combat.attackTarget());
  EXPECT_EQ(notices, (std::vector<std::string>{"SIEGE_ERR_3041"}));
  EXPECT_TRUE(s.combat.dueActions.empty());
  EXPECT_FALSE(s.combat.pendingAttack);

  // No candidate the siege rules allow: the attack key attacks the current
  // target anyway, and the player learns why it cannot.
  s.remoteEntities.entities[7].kind = "player";
  vantrel::game::PartyMember member;
  member.entityId = 7;
  s.gameState.party.members.push_back(member);
  ASSERT_EQ(s.acquireAttackTarget(), 0) << "a party member is never the automatic target";
  s.attackKey();
  EXPECT_EQ(notices.size(), 2u);
  s.combat.siegeCheck = [](long long, bool) { return 0; };
  EXPECT_TRUE(s.combat.attackTarget());
  EXPECT_EQ(s.combat.dueActions.size(), 1u);
}

}  // namespace
}  // namespace vantrel_app
