// The HUD bridge's event feed: buffs, statuses and walls from combat event
// lists and snapshot batches, ground loot, the pickup candidate and the reset
// at world entry.
#include <gtest/gtest.h>

#include "game/features/pet_pickup_planner.h"
#include "game/social/party_model.h"
#include "tests/app/hud_bridge_rig.h"
#include "tests/app/log_capture.h"
#include "tests/support/hud_feed_builders.h"
#include "tests/support/vhd_writer.h"

namespace {

using hud_rig::Rig;
using vantrel::test::combatEventList;
using vantrel::test::snapshotBatch;

std::string feedBuffApplied(int64_t id, const char* code, double expires = 900, double source = 5) {
  return "{\"type\":\"buff-applied\",\"entityId\":" + std::to_string(id) + ",\"skillCode\":\"" + code +
         "\",\"expiresTick\":" + std::to_string(expires) + ",\"sourceEntityId\":" + std::to_string(source) +
         "}";
}

TEST(HudEventFeed, BuffsOfOtherEntitiesFromEvents) {
  Rig rig;
  auto& b = rig.bridge;
  b.applyCombatEvents(combatEventList(
      10, {feedBuffApplied(7, "SKILL_A"), feedBuffApplied(7, "SKILL_A", 1e17), feedBuffApplied(7, "SKILL_B"),
           feedBuffApplied(100, "SKILL_OWN"), feedBuffApplied(-3, "SKILL_C")}));
  ASSERT_EQ(b.entityBuffs.size(), 1u);  // the own id and non-positive ids are left out
  ASSERT_EQ(b.entityBuffs[7].size(), 2u);
  EXPECT_EQ(b.entityBuffs[7][0].expiresTick, 0);  // past 2^52: unknown
  EXPECT_EQ(b.entityBuffs[7][0].casterId, 5);
  b.applyCombatEvents(combatEventList(11, {R"({"type":"buff-expired","entityId":7,"skillCode":"SKILL_A"})"}));
  EXPECT_EQ(b.entityBuffs[7].size(), 1u);
  b.applyCombatEvents(combatEventList(12, {R"({"type":"buff-expired","entityId":7,"skillCode":"SKILL_B"})"}));
  EXPECT_EQ(b.entityBuffs.count(7), 0u);  // the last buff gone: the entity is gone
}

TEST(HudEventFeed, StatusesSourcesAndCleansing) {
  Rig rig;
  auto& b = rig.bridge;
  b.applyCombatEvents(combatEventList(
      20, {R"({"type":"status-applied","entityId":7,"status":"poison","expiresTick":50,"sourceEntityId":9})",
           R"({"type":"status-applied","entityId":7,"status":"burn","expiresTick":60})",
           R"({"type":"status-applied","entityId":7,"status":"stun","expiresTick":70,"sourceEntityId":9})"}));
  ASSERT_EQ(b.entityStatuses[7].size(), 3u);
  EXPECT_EQ(b.statusSources[7].size(), 2u);
  EXPECT_EQ(b.eventSeenAt[7], 20);
  b.applyCombatEvents(
      combatEventList(21, {R"({"type":"status-applied","entityId":7,"status":"poison","expiresTick":80})",
                           R"({"type":"cleansed","entityId":7,"removed":["burn","stun"]})"}));
  ASSERT_EQ(b.entityStatuses[7].size(), 1u);
  EXPECT_EQ(b.entityStatuses[7][0].expiresTick, 80);
  EXPECT_EQ(b.statusSources[7].count("poison"), 0u);  // no source any more
  b.applyCombatEvents(combatEventList(22, {R"({"type":"status-expired","entityId":7,"status":"poison"})"}));
  EXPECT_EQ(b.entityStatuses.count(7), 0u);
  EXPECT_EQ(b.eventSeenAt[7], 22);
}

TEST(HudEventFeed, OwnWallsFollowTheirEvents) {
  Rig rig;
  auto& b = rig.bridge;
  b.applySnapshots(snapshotBatch(
      5, 1,
      {R"({"entityId":100,"buffs":[],"wall":{"skillCode":"SKILL_WALL","damageType":0,"hp":50,"maxHp":100}})"}));
  ASSERT_EQ(b.ownBuffs.size(), 1u);
  ASSERT_TRUE(b.ownBuffs[0].isWall);
  b.applyCombatEvents(
      combatEventList(6, {R"({"type":"wall-damaged","entityId":100,"skillCode":"SKILL_WALL","hp":30})",
                          R"({"type":"wall-damaged","entityId":100,"skillCode":"OTHER","hp":1})"}));
  EXPECT_EQ(b.ownBuffs[0].wallHp, 30);
  EXPECT_EQ(b.ownBuffs[0].wallMaxHp, 100);
  b.applyCombatEvents(combatEventList(
      7, {R"({"type":"wall-applied","entityId":100,"skillCode":"SKILL_WALL","hp":200,"maxHp":200})"}));
  EXPECT_EQ(b.ownBuffs[0].wallHp, 200);
  EXPECT_EQ(b.ownBuffs[0].wallMaxHp, 200);
}

TEST(HudEventFeed, TheEntityCapsClearTheTables) {
  Rig rig;
  auto& b = rig.bridge;
  for (int64_t id = 1; id <= 257; ++id)
    b.applyCombatEvents(combatEventList(1, {feedBuffApplied(id + 200, "S")}));
  EXPECT_EQ(b.entityBuffs.size(), 257u);
  b.applyCombatEvents(combatEventList(1, {feedBuffApplied(201, "T")}));  // a known entity: no clear
  EXPECT_EQ(b.entityBuffs.size(), 257u);
  b.applyCombatEvents(combatEventList(1, {feedBuffApplied(9999, "S")}));  // the next new one clears
  EXPECT_EQ(b.entityBuffs.size(), 1u);

  for (int64_t id = 1; id <= 513; ++id)
    b.applyCombatEvents(combatEventList(
        1, {"{\"type\":\"status-expired\",\"entityId\":" + std::to_string(id + 200) + ",\"status\":\"x\"}"}));
  EXPECT_EQ(b.eventSeenAt.size(), 0u);  // cleared once past 512
}

TEST(HudEventFeed, SnapshotsOfOtherEntities) {
  Rig rig;
  auto& b = rig.bridge;
  b.applySnapshots(snapshotBatch(
      30, 1,
      {R"({"entityId":7,"rarity":3,"buffs":[{"skillCode":"A","expiresTick":90,"casterId":4},{"skillCode":"C","ownerCopy":true}],
           "statuses":[{"status":"poison","expiresTick":40,"sourceEntityId":4}]})",
       R"({"entityId":8,"codeName":"MOB_X","buffs":[]})"}));
  EXPECT_EQ(b.monsterRanks[7], 3);
  ASSERT_EQ(b.entityBuffs[7].size(), 1u);  // owner copies are not shown on others
  EXPECT_EQ(b.entityBuffs[7][0].casterId, 4);
  EXPECT_EQ(b.entityStatuses[7].size(), 1u);
  EXPECT_EQ(b.statusSources[7]["poison"], 4);
  b.monsterRanks[8] = 2;
  b.applySnapshots(snapshotBatch(31, 1, {R"({"entityId":8,"codeName":"MOB_X"})"}));
  EXPECT_EQ(b.monsterRanks.count(8), 0u);  // a code name without a rank drops the rank

  // A status event newer than the snapshot keeps the event's statuses.
  b.applyCombatEvents(
      combatEventList(50, {R"({"type":"status-applied","entityId":7,"status":"burn","expiresTick":99})"}));
  b.applySnapshots(snapshotBatch(45, 1, {R"({"entityId":7,"statuses":[]})"}));
  ASSERT_EQ(b.entityStatuses[7].size(), 2u);
  b.applySnapshots(snapshotBatch(50, 1, {R"({"entityId":7,"statuses":[]})"}));  // not later: taken
  EXPECT_EQ(b.entityStatuses.count(7), 0u);
  EXPECT_EQ(b.statusSources.count(7), 0u);
}

TEST(HudEventFeed, OwnBuffListFromTheSnapshot) {
  Rig rig;
  auto& b = rig.bridge;
  b.applySnapshots(snapshotBatch(
      30, 12.5,
      {R"({"entityId":100,"resting":true,"mount":{"riding":true},"hwan":{"active":true,"level":5,"endsTick":900},
           "buffs":[{"skillCode":"A","expiresTick":50},{"skillCode":"A","expiresTick":60},
                    {"skillCode":"L","link":{"group":1,"maxDistance":2,"maxStacks":1,"perCaster":false},"casterId":100},
                    {"skillCode":"C","ownerCopy":true,"targetId":7},{"skillCode":"C","ownerCopy":true,"targetId":9},
                    {"skillCode":"D","ownerCopy":true,"targetName":"Bob"}],
           "imbue":{"skillCode":"IMB","expiresTick":70},
           "helper":{"skillCode":"HLP","expiresTick":80,"damageType":0,"intervalTicks":1,"attackPower":1,
                     "nextAttackTick":1,"regionId":1,"x":0,"y":0,"z":0,"heading":0,"movement":""}})"}));
  std::vector<std::string> keys;
  for (const auto& t : b.ownBuffs) keys.push_back(t.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"A", "L", "IMB", "HLP", "C@7", "C@9", "D@Bob"}));
  EXPECT_EQ(b.ownBuffs[0].expiresTick, 60);  // the later duplicate replaces in place
  EXPECT_TRUE(b.ownBuffs[1].ownLink);
  EXPECT_EQ(rig.gs.ownHwan.level, 5);
  EXPECT_TRUE(rig.gs.ownHwan.active);
  EXPECT_EQ(rig.gs.ownHwan.endTick, 900);
  EXPECT_EQ(rig.gs.ownHwan.changeCounter, 1);
  EXPECT_EQ(b.serverTickAtSample, 30);
  EXPECT_EQ(b.sampleReceivedAt, 12.5);
  EXPECT_EQ(b.mountState, 2);
  EXPECT_EQ(b.serverRestFlag, 1);
  EXPECT_TRUE(b.isRiding());

  // A slow-omitted snapshot without buffs keeps the list and the rest flag.
  b.applySnapshots(
      snapshotBatch(31, 13, {R"({"entityId":100,"slowOmitted":true,"mount":{"riding":false}})"}));
  EXPECT_EQ(b.ownBuffs.size(), 7u);
  EXPECT_EQ(b.serverRestFlag, 1);
  EXPECT_EQ(b.mountState, 1);
  // An ordinary one without buffs empties the list and the rest flag.
  b.applySnapshots(snapshotBatch(32, 14, {R"({"entityId":100})"}));
  EXPECT_TRUE(b.ownBuffs.empty());
  EXPECT_EQ(b.serverRestFlag, 0);
  EXPECT_EQ(b.mountState, 0);
  EXPECT_EQ(rig.gs.ownHwan.changeCounter, 1);
}

TEST(HudEventFeed, GroundLootAndThePickupCandidate) {
  Rig rig;
  auto& b = rig.bridge;
  LogCapture log;
  rig.player.x = 1925;
  rig.player.z = 5;
  b.lastSampleAt = 100;
  // Region x + 1 (101 = 0x65), z 90 (0x5A): lands 1920 further along x.
  b.applyCombatEvents(combatEventList(
      1,
      {R"({"type":"drop","lootEntityId":1,"ownerId":0,"codeName":"ITEM_GOLD","quantity":5,"regionId":23141,"x":3,"z":4})",
       R"({"type":"drop","lootEntityId":2,"ownerId":55,"codeName":"ITEM_B","regionId":23141,"x":5,"z":5})",
       R"({"type":"drop","lootEntityId":3,"ownerId":100,"codeName":"ITEM_C","regionId":23141,"x":9,"z":5})"}));
  ASSERT_EQ(b.groundLoot.size(), 3u);
  EXPECT_EQ(b.groundLoot[0].x, 1923);
  EXPECT_EQ(b.groundLoot[0].z, 4);
  EXPECT_EQ(log.lines("VantrelWorld").front(),
            "ground loot ITEM_GOLD x5 owner 0 at (1923, 4), player (1925, 5)");
  b.updatePickupCandidate(150);
  EXPECT_EQ(b.pickupCandidate, 1);  // loot 2 is nearest but another owner's
  b.applyCombatEvents(combatEventList(2, {R"({"type":"loot-owner-released","lootEntityId":2})"}));
  b.updatePickupCandidate(150);
  EXPECT_EQ(b.pickupCandidate, 2);
  b.applyCombatEvents(combatEventList(2, {R"({"type":"loot-removed","lootEntityId":2})"}));
  b.updatePickupCandidate(150);
  EXPECT_EQ(b.pickupCandidate, 1);
  rig.player.x = 1906;  // 17 from loot 1, 23 from loot 3
  b.updatePickupCandidate(150);
  EXPECT_EQ(b.pickupCandidate, 0);
  b.updatePickupCandidate(281);  // seen 181 s ago: gone
  EXPECT_TRUE(b.groundLoot.empty());
}

TEST(HudEventFeed, APickupPlannerTakesOverTheLootList) {
  Rig rig;
  auto& b = rig.bridge;
  vantrel::game::PetPickupPlanner planner;
  planner.loot = {{44, 100, 0, 0}, {45, 10, 0, 55}};
  b.petPickup = &planner;
  rig.player.x = 0;
  b.applyCombatEvents(
      combatEventList(1, {R"({"type":"drop","lootEntityId":1,"regionId":23141,"x":3,"z":4})"}));
  EXPECT_TRUE(b.groundLoot.empty());
  b.updatePickupCandidate(1);
  EXPECT_EQ(b.pickupCandidate, 44);
  rig.player.x = 500;
  b.updatePickupCandidate(1);
  EXPECT_EQ(b.pickupCandidate, 0);
}

TEST(HudEventFeed, ResetWorldStateEmptiesThePerWorldState) {
  Rig rig;
  auto& b = rig.bridge;
  b.monsterRanks[1] = 2;
  b.markers.push_back({});
  b.markersBuiltAt = 5;
  b.floats.push_back({});
  b.lastEventSeq = 9;
  b.lastEventTime = 3;
  b.ownBuffs.push_back({});
  b.buffTimers["a"] = {};
  b.entityBuffs[1] = {{}};
  b.entityStatuses[1] = {{}};
  b.statusSources[1]["x"] = 1;
  b.eventSeenAt[1] = 1;
  b.groundLoot.push_back({});
  b.pushNotice("n", 1);
  b.pickupCandidate = 4;
  b.mountState = 2;
  b.sampleReceivedAt = 8;
  b.lastFillAt = 9;
  b.portraitRefId = 1920;
  b.lastWeaponCode = "W";
  b.swapRequestedCode = "W";
  b.swapRequestedAt = 4;
  b.slotPage = 3;
  b.sitState.beginSit(2);
  b.sitState.setEmoteTime(1);
  b.serverRestFlag = 1;
  b.tables.parseBytes(vantrel::test::VhdFile{}.bytes());
  b.openMarketLabel = "kept";
  const int revision = b.markerRevision;

  b.resetWorldState();
  EXPECT_TRUE(b.monsterRanks.empty() && b.markers.empty() && b.floats.empty() && b.ownBuffs.empty());
  EXPECT_TRUE(b.buffTimers.empty() && b.entityBuffs.empty() && b.entityStatuses.empty());
  EXPECT_TRUE(b.statusSources.empty() && b.eventSeenAt.empty() && b.groundLoot.empty() && b.notices.empty());
  EXPECT_EQ(b.markerRevision, revision + 1);
  EXPECT_EQ(b.markersBuiltAt, -1.0);
  EXPECT_EQ(b.lastEventSeq, 0);
  EXPECT_EQ(b.lastEventTime, -1e300);
  EXPECT_EQ(b.pickupCandidate, 0);
  EXPECT_EQ(b.mountState, 0);
  EXPECT_EQ(b.sampleReceivedAt, 0);
  EXPECT_EQ(b.lastFillAt, 0);
  EXPECT_EQ(b.portraitRefId, -1.0);
  EXPECT_EQ(b.lastWeaponCode, "");
  EXPECT_EQ(b.swapRequestedCode, "");
  EXPECT_EQ(b.swapRequestedAt, -1e9);
  EXPECT_EQ(b.slotPage, 1);
  EXPECT_EQ(b.sitState.sitState, 0);
  EXPECT_EQ(b.sitState.transitionLeft, 0);
  EXPECT_EQ(b.sitState.emoteLeft, 0);
  EXPECT_EQ(b.serverRestFlag, 255);
  EXPECT_EQ(b.openMarketLabel, "kept");
}

TEST(HudEventFeed, PartyFractionsAndTheControllerReads) {
  vantrel::game::PartyMember m;
  const struct {
    double cur, max;
    float f;
  } cases[] = {{150, 100, 1.0f}, {10, 0, 0.0f}, {50, 200, 0.25f}, {-5, 10, 0.0f}, {NAN, 10, 0.0f}};
  for (const auto& c : cases) {
    m.hp = m.mp = c.cur;
    m.maxHp = m.maxMp = c.max;
    EXPECT_FLOAT_EQ(vantrel::game::partyHpFraction(m), c.f) << c.cur << "/" << c.max;
    EXPECT_FLOAT_EQ(vantrel::game::partyMpFraction(m), c.f);
  }
  Rig rig;
  EXPECT_EQ(rig.bridge.statusDetail("poison"), nullptr);
  rig.combat.statusDetails["poison"] = {3, 4};
  ASSERT_NE(rig.bridge.statusDetail("poison"), nullptr);
  EXPECT_EQ(rig.bridge.statusDetail("poison")->second, 4);
  EXPECT_EQ(rig.bridge.skillInfoText(1), "");
  rig.combat.skillInfoHook = [](double) {
    vantrel_app::SkillInfo info;
    info.texts[2] = "not valid";
    return info;
  };
  EXPECT_EQ(rig.bridge.skillInfoText(1), "");
}

}  // namespace
