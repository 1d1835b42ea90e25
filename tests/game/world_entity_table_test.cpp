// The entity table: every entity message path, the resume and teleport rules,
// and the views and world-object events it emits.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/json.h"
#include "core/net/message_codes.h"
#include "game/world/entity_table.h"

using namespace vantrel::game;
namespace op = vantrel::net::opcode;
namespace proto = vantrel::net::proto;
using vantrel::net::Json;

namespace {

std::string actor(int id, const std::string& extra = "") {
  return "{\"entityId\":" + std::to_string(id) + ",\"regionId\":100,\"x\":10,\"y\":0,\"z\":10,\"heading\":0" +
         (extra.empty() ? "" : "," + extra) + "}";
}

struct Table : ::testing::Test {
  EntityTable table;
  std::vector<std::string> lines;
  double now = 100;

  void SetUp() override {
    table.log = [this](const std::string& line) { lines.push_back(line); };
  }
  bool send(uint16_t code, const std::string& json) { return table.onServerMessage(code, json, now); }
  void enter(int id, bool resume = false) {
    proto::ActorSnapshot self;
    ASSERT_TRUE(proto::decode(actor(id), self));
    table.enterSelf(self, resume, now);
  }
  void spawn(int id, const std::string& extra = "", double tick = 1000) {
    send(op::EntitySpawn, "{\"serverTick\":" + std::to_string(tick) + ",\"entity\":" + actor(id, extra) + "}");
  }
  proto::ActorSnapshot& snap(int id) { return table.entities.at(id).snapshot; }
};

}  // namespace

TEST_F(Table, OnlyTheElevenEntityMessagesAreConsumed) {
  for (uint16_t code : {op::EntitySpawn, op::EntityDespawn, op::EntityGroupBegin, op::EntityGroupEnd,
                        op::EntityGroupData, op::EntityMove, op::EntityHeading, op::EntityState, op::EntityVitals,
                        op::EntityAppearance, op::EntityViewSynced}) {
    EXPECT_TRUE(send(code, "not json")) << code;
  }
  EXPECT_FALSE(send(op::WorldEntered, actor(1)));
  EXPECT_FALSE(send(0x8030, "{}"));
  EXPECT_TRUE(table.entities.empty());
  EXPECT_TRUE(lines.empty());  // unreadable payloads log nothing
}

TEST_F(Table, SpawnInstallsAndReplacesButNeverTheOwnCharacter) {
  enter(7);
  spawn(7);
  EXPECT_TRUE(table.entities.empty());
  spawn(8, "\"movement\":\"walk\",\"slowOmitted\":true,\"o\":1,\"emote\":{\"animationType\":3,\"elapsedMs\":-5}");
  ASSERT_EQ(table.entities.count(8), 1u);
  const EntityEntry& e = table.entities.at(8);
  EXPECT_EQ(e.locomotion, "walk");
  EXPECT_FALSE(e.snapshot.slowOmitted);
  EXPECT_FALSE(e.snapshot.o);
  EXPECT_EQ(e.emoteElapsedMs, 0);
  EXPECT_EQ(e.receivedAt, now);
  table.entities.at(8).changes = 0;
  spawn(8, "\"codeName\":\"MOB_X\"");
  EXPECT_EQ(table.entities.at(8).changes, change::full);
  EXPECT_EQ(*snap(8).codeName, "MOB_X");
}

TEST_F(Table, GroupsSpawnOrRemoveInArrivalOrder) {
  enter(1);
  send(op::EntityGroupBegin, R"({"serverTick":500,"groupId":3,"kind":1,"count":3})");
  send(op::EntityGroupData, "{\"groupId\":3,\"entities\":[" + actor(20) + "," + actor(21) + "]}");
  send(op::EntityGroupData, "{\"groupId\":3,\"entities\":[" + actor(22) + "],\"ids\":[99]}");
  send(op::EntityGroupEnd, R"({"groupId":4})");  // another id: nothing, the group stays open
  EXPECT_TRUE(table.group.open);
  EXPECT_TRUE(table.entities.empty());
  send(op::EntityGroupEnd, R"({"groupId":3})");
  EXPECT_FALSE(table.group.open);
  EXPECT_EQ(table.entities.size(), 3u);

  send(op::EntityGroupBegin, R"({"serverTick":501,"groupId":5,"kind":2,"count":2})");
  send(op::EntityGroupData, R"({"groupId":5,"ids":[21,20]})");
  send(op::EntityGroupEnd, R"({"groupId":5})");
  EXPECT_EQ(table.entities.size(), 1u);
  EXPECT_EQ(table.removals, (std::vector<EntityRemoval>{{21, false}, {20, false}}));
}

TEST_F(Table, GroupMisuseIsLogged) {
  enter(1);
  send(op::EntityGroupBegin, R"({"serverTick":500,"groupId":3,"kind":1,"count":1})");
  send(op::EntityGroupData, "{\"groupId\":3,\"entities\":[" + actor(20) + "]}");
  send(op::EntityGroupBegin, R"({"serverTick":500,"groupId":4,"kind":1,"count":1})");
  send(op::EntityGroupData, "{\"groupId\":3,\"entities\":[" + actor(21) + "]}");
  send(op::EntityGroupEnd, R"({"groupId":4})");
  EXPECT_TRUE(table.entities.empty());  // the first group's data is gone
  EXPECT_EQ(lines, (std::vector<std::string>{"entity table: enter self=1", "entity group left open, dropped",
                                             "entity group data outside its group"}));
}

TEST_F(Table, DespawnRecordsRemovalsAndReportsUnknownIds) {
  enter(1);
  spawn(20);
  spawn(21);
  send(op::EntityDespawn, R"({"serverTick":1,"entityId":20,"cause":"dead"})");
  send(op::EntityDespawn, R"({"serverTick":1,"entityId":21,"cause":"gone"})");
  send(op::EntityDespawn, R"({"serverTick":1,"entityId":22})");
  EXPECT_EQ(table.removals, (std::vector<EntityRemoval>{{20, true}, {21, false}, {22, false}}));
  EXPECT_EQ(lines.back(), "netUnknownEntity despawn #22");
}

TEST_F(Table, UnknownIdsAreReportedOnceEachAndAtMost64) {
  enter(1);
  send(op::EntityMove, R"({"entityId":123,"move":{"seq":1,"tick":1,"fromX":0,"fromY":0,"fromZ":0,"speed":1}})");
  send(op::EntityHeading, R"({"entityId":123,"heading":1})");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1], "netUnknownEntity move #123");
  for (int id = 200; id < 263; ++id) send(op::EntityHeading, "{\"entityId\":" + std::to_string(id) + ",\"heading\":1}");
  EXPECT_EQ(lines.size(), 65u);
  send(op::EntityVitals, R"({"entityId":999,"cause":"x","hp":1})");
  EXPECT_EQ(lines.size(), 65u);  // the 65th distinct id is not logged
}

TEST_F(Table, RedundantRemoteMovesAreIgnored) {
  enter(1);
  spawn(20);  // stands at (10, 10), no move
  struct Case {
    const char* move;
    const char* extra;
    bool applied;
  } cases[] = {
      {R"("destination":{"x":14,"y":0,"z":10})", "", false},   // 4 units away
      {R"("destination":{"x":16,"y":0,"z":10})", "", true},    // 6 units away
      {R"("destination":{"x":14,"y":0,"z":10},"warp":true)", "", true},
      {R"("destination":{"x":14,"y":0,"z":10})", R"(,"regionId":101)", true},
  };
  for (const Case& c : cases) {
    spawn(20);
    table.entities.at(20).changes = 0;
    send(op::EntityMove, std::string(R"({"entityId":20,"move":{"seq":1,"tick":1000,"fromX":10,"fromY":0,"fromZ":10,"speed":50,)") +
                             c.move + "}" + c.extra + "}");
    EXPECT_EQ(table.entities.at(20).snapshot.move.has_value(), c.applied) << c.move << c.extra;
  }
  // The own character's moves always apply.
  send(op::EntityMove, R"({"entityId":1,"move":{"seq":1,"tick":1000,"fromX":10,"fromY":0,"fromZ":10,"speed":50,"destination":{"x":11,"y":0,"z":10}}})");
  EXPECT_TRUE(table.self.snapshot.move.has_value());
  EXPECT_EQ(*table.self.snapshot.movement, "run");
}

TEST_F(Table, MoveWithoutDestinationStandsAndTakesTheAngle) {
  enter(1);
  spawn(20, "\"actorType\":\"mob\",\"movement\":\"walk\"");
  send(op::EntityMove, R"({"entityId":20,"move":{"seq":1,"tick":1,"fromX":3,"fromY":4,"fromZ":5,"speed":0,"angle":1.25},"regionId":77})");
  const auto& s = snap(20);
  EXPECT_EQ(*s.movement, "stand");
  EXPECT_EQ(s.heading, 1.25);
  EXPECT_EQ(s.regionId, 77);
  EXPECT_EQ(s.x, 3);
  EXPECT_EQ(table.entities.at(20).locomotion, "walk");
  // Walking on: the remembered gait, and a monster faces the other way round.
  send(op::EntityMove, R"({"entityId":20,"move":{"seq":2,"tick":1,"fromX":0,"fromY":0,"fromZ":0,"speed":1,"destination":{"x":0,"y":0,"z":100}}})");
  EXPECT_EQ(*snap(20).movement, "walk");
  EXPECT_NEAR(snap(20).heading, std::atan2(-0.0, -100.0), 1e-9);
}

TEST_F(Table, StatesAndVitals) {
  enter(1);
  spawn(20, "\"movement\":\"walk\"");
  auto state = [&](const char* kind, int value, const char* extra = "") {
    table.entities.at(20).changes = 0;
    send(op::EntityState, std::string("{\"entityId\":20,\"kind\":\"") + kind + "\",\"value\":" +
                              std::to_string(value) + extra + "}");
    return table.entities.at(20).changes;
  };
  EXPECT_EQ(state("body", 4), 0x0402);
  EXPECT_TRUE(snap(20).resting.value_or(false));
  state("body", 3);
  EXPECT_FALSE(snap(20).resting);
  EXPECT_EQ(state("motion", 1), 0x8000);
  EXPECT_EQ(*snap(20).movement, "run");
  EXPECT_EQ(state("combat", 0), 0x8000);
  EXPECT_FALSE(snap(20).inCombat);
  EXPECT_EQ(state("pvp", 2), 0x0002);
  EXPECT_EQ(*snap(20).pvpState, 2);
  EXPECT_EQ(*snap(20).freePvpTeam, 0);
  state("pvp", 1, ",\"extra\":3");
  EXPECT_EQ(*snap(20).freePvpTeam, 3);
  EXPECT_EQ(state("dance", 1), 0);

  table.entities.at(20).changes = 0;
  now = 105;
  send(op::EntityVitals, R"({"entityId":20,"cause":"hit","mp":5})");
  EXPECT_EQ(table.entities.at(20).changes, 0);
  EXPECT_EQ(table.entities.at(20).vitalsAt, 105);
  send(op::EntityVitals, R"({"entityId":20,"cause":"hit","hp":30,"maxHp":50})");
  EXPECT_EQ(table.entities.at(20).changes, change::vitals);
  EXPECT_EQ(*snap(20).maxHp, 50);
}

TEST_F(Table, AppearanceMergesChangedMembers) {
  enter(1);
  spawn(20, "\"hp\":40,\"codeName\":\"OLD\"");
  table.entities.at(20).changes = 0;
  send(op::EntityAppearance, R"({"entityId":20,"fields":{"hp":null,"codeName":"X","entityId":5,"o":3}})");
  EXPECT_FALSE(snap(20).hp);
  EXPECT_EQ(*snap(20).codeName, "X");
  EXPECT_EQ(snap(20).entityId, 20);
  EXPECT_FALSE(snap(20).o);
  EXPECT_EQ(table.entities.at(20).changes, 0x0006);

  send(op::EntityAppearance, R"({"entityId":20,"fields":[1,2]})");
  send(op::EntityAppearance, R"({"entityId":20,"fields":{"x":"not a number"}})");
  EXPECT_EQ(lines.back(), "entity appearance not applied #20");
  EXPECT_EQ(lines[lines.size() - 2], "entity appearance not applied #20");
  EXPECT_EQ(snap(20).x, 10);
}

TEST_F(Table, ResumeMarksStaleUntilTheViewIsSynced) {
  enter(4711);
  for (int id = 1; id <= 12; ++id) spawn(id);
  spawn(50, "\"actorType\":\"item\"");
  enter(4711, true);
  EXPECT_EQ(lines.back(), "entity table: enter self=4711 (resume, 13 stale)");
  spawn(3);
  send(op::EntityDespawn, R"({"serverTick":1,"entityId":4})");
  send(op::EntityViewSynced, R"({"serverTick":1200,"reason":"resume"})");
  EXPECT_EQ(table.entities.size(), 1u);
  EXPECT_EQ(table.entities.count(3), 1u);
  EXPECT_TRUE(table.worldObjects.empty());
  EXPECT_EQ(table.removals.size(), 11u);  // the despawn of 4 and the ten dropped ids
  EXPECT_EQ(table.viewSyncCount, 1);

  enter(4712, true);  // another character: a fresh world
  EXPECT_TRUE(table.entities.empty());
  EXPECT_TRUE(table.stale.empty());
  EXPECT_EQ(lines.back(), "entity table: enter self=4712");
}

TEST_F(Table, TickRateAndResets) {
  table.setTickRate(0);
  EXPECT_EQ(table.tickRate, 20);
  table.clock.addSample(5, 1);
  table.setTickRate(20);
  EXPECT_TRUE(table.clock.hasSamples);
  table.setTickRate(10);
  EXPECT_FALSE(table.clock.hasSamples);
  EXPECT_EQ(table.clock.rate, 10);

  enter(1);
  spawn(20);
  table.clearForHandoff();
  EXPECT_TRUE(table.entities.empty());
  EXPECT_FALSE(table.selfPresent);
  EXPECT_EQ(table.selfId, 1);
  table.reset();
  EXPECT_EQ(table.selfId, 0);
}

TEST_F(Table, CombatHooks) {
  enter(1);
  spawn(20);
  table.entities.at(20).changes = 0;
  table.self.changes = 0;
  EXPECT_TRUE(table.setMoveSpeed(20, 16, 50));
  EXPECT_EQ(snap(20).moveSpeed->run, 50);
  EXPECT_EQ(table.entities.at(20).changes, 0);
  EXPECT_FALSE(table.setMoveSpeed(21, 1, 1));
  EXPECT_FALSE(table.setHp(20, 0));
  EXPECT_TRUE(table.setHp(20, 9));
  EXPECT_EQ(table.entities.at(20).changes, 0);
  EXPECT_TRUE(table.setHp(1, 9));
  EXPECT_EQ(table.self.changes, change::vitals);
  EXPECT_TRUE(table.setHp(1e300, 0) == false);
  table.setEquipment(20, {proto::EquipmentEntry{6, "ITEM_SWORD", 3}}, std::nullopt);
  EXPECT_EQ(snap(20).equipment->at(0).codeName, "ITEM_SWORD");
  EXPECT_EQ(table.entities.at(20).changes, change::appearance);
}

// ---- views ----

TEST_F(Table, NoViewWithoutSelfOrClock) {
  EXPECT_FALSE(table.emitView(now, true));
  enter(1);
  EXPECT_FALSE(table.emitView(now, true));  // no samples yet
}

TEST_F(Table, ViewsCarryFullThenTrimmedSnapshots) {
  enter(1);
  spawn(20, "\"hp\":50,\"buffs\":[],\"moveSpeed\":{\"walk\":1,\"run\":2}", 1000);
  auto first = table.emitView(now, true);
  ASSERT_TRUE(first);
  EXPECT_TRUE(first->keyframe);
  EXPECT_TRUE(first->reset);
  ASSERT_EQ(first->snapshots.size(), 2u);
  EXPECT_EQ(first->snapshots[0].entityId, 1);
  EXPECT_EQ(first->changes, (std::vector<uint16_t>{change::fullView, change::fullView}));

  EXPECT_FALSE(table.emitView(now, false));  // same tick, nothing changed
  EXPECT_TRUE(table.emitView(now, true));

  send(op::EntityHeading, R"({"entityId":20,"heading":2})");
  auto second = table.emitView(now, true);
  ASSERT_TRUE(second);
  ASSERT_EQ(second->snapshots.size(), 2u);
  EXPECT_EQ(second->changes[1], change::movement);
  const auto& c = second->snapshots[1];
  EXPECT_TRUE(c.slowOmitted.value_or(false));
  EXPECT_FALSE(c.moveOmitted);
  EXPECT_FALSE(c.hp);
  EXPECT_FALSE(c.buffs);
  EXPECT_FALSE(c.moveSpeed);
  EXPECT_EQ(c.heading, 2);
  // The own character's partial snapshot: slowOmitted, never moveOmitted.
  EXPECT_TRUE(second->snapshots[0].slowOmitted.value_or(false));
  EXPECT_FALSE(second->snapshots[0].moveOmitted);
}

TEST_F(Table, KeyframesComeFiveTicksApart) {
  enter(1);
  table.clock.addSample(1000, now);
  EXPECT_TRUE(table.emitView(now, false)->keyframe);
  EXPECT_FALSE(table.emitView(now + 0.1, false)->keyframe);  // tick 1002
  EXPECT_TRUE(table.emitView(now + 0.25, false)->keyframe);  // tick 1005
}

TEST_F(Table, FallToNoHpIsHeldToTheNextView) {
  enter(1);
  spawn(20, "\"hp\":50");
  table.emitView(now, true);
  now += 1;
  send(op::EntityVitals, R"({"entityId":20,"cause":"hit","hp":0})");
  send(op::EntityHeading, R"({"entityId":20,"heading":1})");
  auto held = table.emitView(now + 0.05, true);
  ASSERT_EQ(held->snapshots.size(), 2u);
  EXPECT_EQ(held->changes[1], change::movement);
  EXPECT_FALSE(held->snapshots[1].hp);
  auto next = table.emitView(now + 0.2, true);
  ASSERT_EQ(next->snapshots.size(), 2u);
  EXPECT_EQ(next->changes[1], change::vitals);
  EXPECT_EQ(*next->snapshots[1].hp, 0);
}

TEST_F(Table, ExpiryOfEmotesAndFinishedOwnMove) {
  enter(1);
  spawn(20, "\"emote\":{\"animationType\":1,\"elapsedMs\":9500}");
  auto view = table.emitView(now + 0.2, true);
  EXPECT_NEAR(view->snapshots[1].emote->elapsedMs, 9700, 1e-6);
  table.markAllFull();
  view = table.emitView(now + 0.6, true);
  EXPECT_FALSE(view->snapshots[1].emote);
  EXPECT_FALSE(table.entities.at(20).snapshot.emote);

  // The own character's finished move is shown standing at its destination.
  send(op::EntityMove, R"({"entityId":1,"move":{"seq":1,"tick":1000,"fromX":0,"fromY":0,"fromZ":0,"speed":20,"destination":{"x":0,"y":0,"z":1}}})");
  view = table.emitView(now + 5, true);
  EXPECT_EQ(*view->snapshots[0].movement, "stand");
  EXPECT_EQ(view->snapshots[0].z, 1);
}

TEST_F(Table, RemarkAndMarkAllFull) {
  enter(1);
  spawn(20);
  spawn(21);
  table.emitView(now, true);
  table.remark({}, 0);
  EXPECT_EQ(table.entities.at(20).changes, 0x000A);
  table.remark({{21, change::vitals}}, change::hwan);
  EXPECT_EQ(table.entities.at(21).changes, 0x000E);
  EXPECT_EQ(table.self.changes, change::hwan);
  table.markAllFull();
  EXPECT_EQ(table.entities.at(21).changes, change::full);
  EXPECT_EQ(table.self.changes, change::hwan | change::full);
}

// ---- world objects ----

TEST_F(Table, LootDropThenTeleportGivesDropAndLootRemoved) {
  enter(1);
  spawn(5, R"("actorType":"item","codeName":"ITEM_GOLD","loot":{"ownerId":1,"sourceId":9,"quantity":3,"ownerName":""})", 777);
  spawn(6, R"("actorType":"eventzone","eventZone":{"zoneId":2,"zoneName":"Z","eventName":"E","state":"ON"})", 778);
  spawn(20);
  table.onTeleportAccepted(300, 1, 2, NAN);
  auto events = table.takeObjectEvents();
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(worldObjectEventJson(events[0]),
            R"({"type":"drop","lootEntityId":5,"ownerId":1,"sourceId":9,"codeName":"ITEM_GOLD","quantity":3,"optLevel":0,"regionId":100,"x":10,"y":0,"z":10})");
  EXPECT_EQ(worldObjectEventJson(events[1]),
            R"({"type":"event-zone","entityId":6,"zoneId":2,"zoneName":"Z","eventName":"E","objectCodeName":null,"state":"ON","mapObjectUid":null,"regionId":100,"x":10,"y":0,"z":10})");
  EXPECT_EQ(worldObjectEventJson(events[2]), R"({"type":"loot-removed","lootEntityId":5,"pickerId":0})");
  EXPECT_EQ(events[2].serverTick, 1000);  // the highest tick seen
  EXPECT_TRUE(table.takeObjectEvents().empty());
  EXPECT_TRUE(table.entities.empty());
  EXPECT_EQ(table.self.snapshot.regionId, 300);
  EXPECT_EQ(table.self.snapshot.z, 10);  // not finite: kept
  EXPECT_EQ(*table.self.snapshot.movement, "stand");
}

TEST_F(Table, WorldObjectDespawnAndAppearance) {
  enter(1);
  spawn(5, R"("actorType":"item")");
  spawn(6, R"("actorType":"eventzone")");
  table.takeObjectEvents();
  send(op::EntityAppearance, R"({"entityId":6,"fields":{"eventZone":{"zoneId":1,"zoneName":"a","eventName":"b","state":"x"}}})");
  send(op::EntityDespawn, R"({"serverTick":1,"entityId":6})");
  send(op::EntityDespawn, R"({"serverTick":1,"entityId":5})");
  auto events = table.takeObjectEvents();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].kind, WorldObjectEvent::eventZone);
  EXPECT_NE(worldObjectEventJson(events[0]).find(R"("state":"OFF")"), std::string::npos);
  EXPECT_EQ(events[1].kind, WorldObjectEvent::lootRemoved);
  EXPECT_TRUE(table.removals.empty());
}

TEST_F(Table, HugeIdsSaturateInsteadOfOverflowing) {
  enter(1);
  spawn(20);
  EXPECT_TRUE(send(op::EntityHeading, R"({"entityId":1e300,"heading":1})"));
  EXPECT_EQ(lines.back(), "netUnknownEntity heading #9223372036854775807");
}
