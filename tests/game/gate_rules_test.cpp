// The gate rules on the small gate data set: destinations, the pharaoh tomb
// entrances, the texts, the area's targets, walk-in detection, the keeper
// ranges and the job cave status.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "core/json.h"
#include "game/model/events/gate_rules.h"
#include "tests/support/gate_data_set.h"

namespace vantrel::game {
namespace {

using test::makeGateDataSet;

std::vector<std::string> destinationLabelsOf(const std::vector<GateDestination>& list) {
  std::vector<std::string> out;
  for (const auto& d : list) out.push_back(d.label);
  return out;
}

TEST(GateDestinations, LinksInDataOrderWithFeesLevelsAndLabels) {
  const TeleportGates gates = makeGateDataSet();
  const auto list = gateDestinations(gates, *gates.find("30"));
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].gate, gates.find("10"));
  EXPECT_EQ(list[0].sourceName, "30");
  EXPECT_EQ(list[0].sourceCode, "GATE_CH");
  EXPECT_EQ(list[0].fee, 100);
  EXPECT_EQ(list[1].minLevel, 30);
  EXPECT_EQ(list[1].maxLevel, 60);
  // A display name, else the code when the point has none.
  EXPECT_EQ(destinationLabelsOf(list), (std::vector<std::string>{"Western Gate", "GATE_KT"}));

  // The naming callback goes first; an empty answer falls back; the accept
  // callback drops points.
  const auto named = gateDestinations(
      gates, *gates.find("30"), [](const TeleportPoint& p) { return p.id == "10" ? std::string("West") : ""; },
      [](const TeleportPoint& p) { return p.id != "11"; });
  EXPECT_EQ(destinationLabelsOf(named), (std::vector<std::string>{"West"}));

  // Links to unknown points yield nothing.
  TeleportGates lonely;
  lonely.parsePoints("P\t1\tGATE_A\t1\t1\t1\t1\t0\nL\t1\t99\t0\t0\t0\n");
  EXPECT_TRUE(gateDestinations(lonely, *lonely.find("1")).empty());
}

TEST(GateDestinations, ThiefDenOffersOnlyTheResurrectionPoint) {
  const TeleportGates gates = makeGateDataSet();
  const auto list = gateDestinations(gates, *gates.find("50"));
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].gate, nullptr);
  EXPECT_TRUE(list[0].toResurrectPoint);
  EXPECT_EQ(list[0].sourceName, "50");
  EXPECT_TRUE(list[0].sourceCode.empty());
  EXPECT_FALSE(list[0].plainLabel);
}

TEST(GateDestinations, PharaohTombEntrancesByJobAndRules) {
  const TeleportGates gates = makeGateDataSet();
  const TeleportPoint& tomb = *gates.find("20");
  PharaohTombRules received;
  received.received = true;
  PharaohTombRules withoutSuit = received;
  withoutSuit.jobSuitRequired = false;
  withoutSuit.minLevel = 95;

  struct Case {
    const char* name;
    int job;
    const PharaohTombRules* rules;
    std::vector<std::string> kept;  // destination ids
    bool plain;
    int minLevel;
  };
  const Case cases[] = {
      {"thief without rules", 2, nullptr, {"22"}, true, 0},
      {"trader without rules", 1, nullptr, {"21"}, true, 0},
      {"hunter without rules", 3, nullptr, {"21"}, true, 0},
      {"no job without rules", 0, nullptr, {}, true, 0},
      {"no job, suit required", 0, &received, {}, true, 80},
      {"no job, no suit required", 0, &withoutSuit, {"21", "22"}, false, 95},
      {"thief with rules", 2, &received, {"22"}, true, 80},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto list = gateDestinations(gates, tomb);
    ASSERT_EQ(list.size(), 3u);
    if (c.rules)
      filterPharaohTombDestinations(list, tomb, c.job, *c.rules);
    else
      filterPharaohTombDestinations(list, tomb, c.job);
    std::vector<std::string> ids;
    for (const auto& d : list) {
      ids.push_back(d.gate->id);
      EXPECT_EQ(d.plainLabel, c.plain);
      EXPECT_EQ(d.minLevel, c.minLevel);
    }
    EXPECT_EQ(ids, c.kept);
  }

  // Any other gate keeps its list as it is.
  auto town = gateDestinations(gates, *gates.find("10"));
  const auto before = destinationLabelsOf(town);
  filterPharaohTombDestinations(town, *gates.find("10"), 2, received);
  EXPECT_EQ(destinationLabelsOf(town), before);
  EXPECT_FALSE(town[0].plainLabel);
}

TEST(GateTexts, KeysLevelsAndFilledMessages) {
  EXPECT_EQ(pharaohEntranceErrorKey(1), "UIIT_MSG_EGYPT_SHRINE_ENTRANCE_CONDITION_ERROR_02");
  EXPECT_EQ(pharaohEntranceErrorKey(0), "UIIT_MSG_EGYPT_SHRINE_ENTRANCE_CONDITION_ERROR_03");

  EXPECT_FALSE(isOutsideLevelRange(50, 0, 0));
  EXPECT_TRUE(isOutsideLevelRange(50, 60, 0));
  EXPECT_TRUE(isOutsideLevelRange(50, 0, 40));
  EXPECT_FALSE(isOutsideLevelRange(60, 60, 60));

  struct Case {
    const char* templ;
    const char* text;
    int64_t amount;
    const char* expected;
  };
  const Case cases[] = {
      {"To %s for %d gold?", "Canyon", 12345, "To Canyon for 12,345 gold?"},
      {"To %s for %d gold?", "Canyon", -5, "To Canyon for 0 gold?"},
      {"Only %d", "x", 1000000, "Only 1,000,000"},
      {"%s and %s, %d and %d", "A", 7, "A and %s, 7 and %d"},
      {"%s", "%d", 3, "3"},  // the replaced text is searched again for "%d" as the template says
      {"%", "x", 1, "%"},
      {"", "x", 1, ""},
      {"no placeholders %x", "x", 1, "no placeholders %x"},
  };
  for (const Case& c : cases) EXPECT_EQ(fillGateMessage(c.templ, c.text, c.amount), c.expected) << c.templ;

  EXPECT_TRUE(isTownGateCode("GATE_SD2"));
  EXPECT_FALSE(isTownGateCode("GATE_TD"));
  EXPECT_TRUE(isThiefDenGateCode("GATE_TD"));
  EXPECT_EQ(isCaveRegion(0x8010), 1);
  EXPECT_EQ(isCaveRegion(0x6799), 0);
}

TEST(GateTargets, FieldAndCaveAreas) {
  const TeleportGates gates = makeGateDataSet();
  std::vector<int32_t> converted;
  const GateToWorldFn toWorld = [&](int32_t region, double lx, double lz, double& wx, double& wz) {
    converted.push_back(region);
    wx = lx + 10000;
    wz = lz - 10000;
  };

  const auto field = gateTargets(gates, 0, toWorld);
  std::vector<std::string> ids;
  for (const auto& t : field) ids.push_back(t.gate->id);
  // The keeper first, then free-standing points with links on the field, in
  // stored order; cave points and points without links stay out.
  EXPECT_EQ(ids, (std::vector<std::string>{"30", "10", "11", "12", "20", "40", "50", "60"}));

  const GateTarget& keeper = field[0];
  EXPECT_TRUE(keeper.isNpcGate);
  EXPECT_EQ(keeper.label, "Gate Keeper");
  EXPECT_EQ(keeper.x, 10500);
  EXPECT_EQ(keeper.z, -9500);
  EXPECT_EQ(keeper.y, 5);
  EXPECT_EQ(spawnNpcCode(keeper.spawn), "NPC_CH_GATE_KEEPER");

  const GateTarget& town = field[1];
  EXPECT_FALSE(town.isPortal);
  EXPECT_EQ(town.label, "GATE_KT");  // the first link's destination has no display name

  // The portal stands where the portal table puts it, not at the point.
  const GateTarget& portal = field[5];
  EXPECT_TRUE(portal.isPortal);
  EXPECT_DOUBLE_EQ(portal.x, 1615.3 + 10000);
  EXPECT_DOUBLE_EQ(portal.y, 474.7);
  EXPECT_DOUBLE_EQ(portal.z, 49.2 - 10000);

  const auto cave = gateTargets(gates, test::kCaveRegion, toWorld);
  ASSERT_EQ(cave.size(), 1u);
  EXPECT_EQ(cave[0].gate->id, "70");
  EXPECT_TRUE(cave[0].isPortal);
  EXPECT_TRUE(gateTargets(gates, 0x8011, toWorld).empty());
}

GateTarget gateAt(const TeleportPoint* gate, double x, double z, bool portal = false, bool npc = false) {
  GateTarget t;
  t.gate = gate;
  t.x = x;
  t.z = z;
  t.isPortal = portal;
  t.isNpcGate = npc;
  return t;
}

TEST(GateTargets, TriggerRadiusAndWalkIn) {
  TeleportPoint unlisted{"1", "GATE_UNLISTED"}, small{"2", "GATE_SMALL"}, dh{"3", "GATE_DUNGEON_DH_IN"},
      jinsi{"4", "GATE_JINSI_IN"};
  small.radius = 10;
  struct Case {
    const char* name;
    TeleportPoint point;
    double radius;
    bool portal, npc;
    const char* npcCode;
    double trigger;
    bool walkIn;
  };
  const Case cases[] = {
      {"portal without a row, radius 90", unlisted, 90, true, false, "", 30, true},
      {"portal without a row, radius 30", unlisted, 30, true, false, "", 25, true},
      {"portal with a row", dh, 90, true, false, "", 17, true},
      {"portal with a row, effect B", jinsi, 0, true, false, "", 10, true},
      {"plain gate, radius unset", unlisted, 0, false, false, "", 30, false},
      {"store keeper", unlisted, 100, false, true, "STORE_EU_GATE", 262, false},
      {"small keeper", small, 10, false, true, "NPC_X", 10, true},
      {"keeper radius 11", small, 11, false, true, "NPC_X", 11, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TeleportPoint p = c.point;
    p.radius = c.radius;
    GateTarget t = gateAt(&p, 0, 0, c.portal, c.npc);
    t.spawn.name = c.npcCode;
    EXPECT_DOUBLE_EQ(triggerRadius(t), c.trigger);
    EXPECT_EQ(isWalkInTarget(t), c.walkIn);
  }
  EXPECT_FALSE(isWalkInTarget(gateAt(nullptr, 0, 0, true)));

  ASSERT_TRUE(dungeonPortalReach("GATE_DUNGEON_DH_OUT").has_value());
  EXPECT_EQ(dungeonPortalReach("GATE_DUNGEON_DH_OUT")->rise, 16.0);
  EXPECT_FALSE(dungeonPortalReach("GATE_JINSI_IN").has_value());
  EXPECT_FALSE(dungeonPortalReach("").has_value());
  EXPECT_EQ(findDungeonPortal(""), nullptr);
}

TEST(GateTargets, NearestInReachFavoursTheRememberedGate) {
  TeleportPoint a{"a", "GATE_A"}, b{"b", "GATE_B"};
  const std::vector<GateTarget> targets = {gateAt(&a, 50, 0), gateAt(&b, -45, 0)};
  GatePlayer player;
  EXPECT_EQ(nearestTargetInReach(player, targets, "a"), &targets[0]);  // 50 against 30 + 40
  EXPECT_EQ(nearestTargetInReach(player, targets, ""), nullptr);
  player.x = -20;
  EXPECT_EQ(nearestTargetInReach(player, targets, ""), &targets[1]);
  // Equal distances: the earlier target wins.
  const std::vector<GateTarget> twins = {gateAt(&a, 10, 0), gateAt(&b, -10, 0)};
  EXPECT_EQ(nearestTargetInReach(GatePlayer{}, twins, ""), &twins[0]);

  // A portal with reach and rise: only within -5..16 of its height.
  TeleportPoint dh{"dh", "GATE_DUNGEON_DH_IN"};
  std::vector<GateTarget> portal = {gateAt(&dh, 0, 0, true)};
  portal[0].y = 100;
  struct Case {
    double y;
    bool known;
    bool in;
  };
  for (const Case c : {Case{100, true, true}, Case{116, true, true}, Case{117, true, false}, Case{94, true, false},
                       Case{0, false, true}}) {
    GatePlayer p{5, c.y, 5, c.known};
    EXPECT_EQ(nearestTargetInReach(p, portal, "") != nullptr, c.in) << c.y;
  }
  // A table portal without reach: skipped beyond 40 of height.
  TeleportPoint jinsi{"j", "GATE_JINSI_IN"};
  std::vector<GateTarget> small = {gateAt(&jinsi, 0, 0, true)};
  EXPECT_NE(nearestTargetInReach(GatePlayer{1, 40, 1, true}, small, ""), nullptr);
  EXPECT_EQ(nearestTargetInReach(GatePlayer{1, 41, 1, true}, small, ""), nullptr);
}

TEST(GateEntryTrackerTest, ReportsOnceAndStaysQuietAfterResetsAndJumps) {
  TeleportPoint a{"a", "GATE_A"}, b{"b", "GATE_B"};
  const std::vector<GateTarget> targets = {gateAt(&a, 0, 0), gateAt(&b, 150, 0)};
  GateEntryTracker tracker;
  tracker.reset();
  auto at = [&](double x) {
    GatePlayer p{x, 0, 0, false};
    return tracker.step(&p, false, false, &targets);
  };
  // Started inside a gate: quiet until the player leaves every gate and has
  // moved more than 1 unit from where the block began.
  EXPECT_EQ(at(0), nullptr);
  EXPECT_EQ(at(20), nullptr);
  EXPECT_EQ(at(60), nullptr);  // still within the remembered gate's 30 + 40
  EXPECT_TRUE(tracker.blocked);
  EXPECT_EQ(at(80), nullptr);  // out of every gate's reach and away from the start
  EXPECT_FALSE(tracker.blocked);
  EXPECT_EQ(at(10), &targets[0]);  // walked in
  EXPECT_EQ(at(5), nullptr);       // standing inside reports nothing again
  EXPECT_EQ(at(80), nullptr);      // left (70 is the remembered gate's reach)
  EXPECT_EQ(at(140), &targets[1]);
  // A jump of more than 200 units blocks again: the next gate walked into
  // stays quiet until the player has left every gate.
  EXPECT_EQ(at(-100), nullptr);
  EXPECT_EQ(at(0), nullptr);
  EXPECT_TRUE(tracker.blocked);

  // Pause (dead) only forgets the last position; block (teleporting) blocks;
  // no position clears the name.
  tracker.blocked = false;
  GatePlayer p{0, 0, 0, false};
  EXPECT_EQ(tracker.step(&p, true, false, &targets), nullptr);
  EXPECT_FALSE(tracker.hasLast);
  EXPECT_FALSE(tracker.blocked);
  EXPECT_EQ(tracker.step(&p, false, true, &targets), nullptr);
  EXPECT_TRUE(tracker.blocked);
  EXPECT_EQ(tracker.step(nullptr, false, false, &targets), nullptr);
  EXPECT_TRUE(tracker.name.empty());
}

TEST(GateKeeperRanges, NearFarKeepAndApproach) {
  GateSpawn store;
  store.name = "STORE_EU_GATE";
  store.extent = 10;
  store.extraA = 500;
  GateSpawn keeper;
  keeper.name = "NPC_X";
  keeper.extent = 50;
  GateSpawn odd;
  odd.extent = -1;
  odd.extraA = std::numeric_limits<double>::infinity();

  const InteractionRanges none = interactionRanges(nullptr);
  EXPECT_EQ(none.nearRange, 40);
  EXPECT_EQ(none.farRange, 120);
  const InteractionRanges s = interactionRanges(&store);
  EXPECT_EQ(s.nearRange, 237);
  EXPECT_EQ(s.farRange, 500);
  EXPECT_TRUE(s.isStoreGate);
  const InteractionRanges k = interactionRanges(&keeper);
  EXPECT_EQ(k.nearRange, 50);
  EXPECT_EQ(k.farRange, 150);
  const InteractionRanges o = interactionRanges(&odd);
  EXPECT_EQ(o.nearRange, 40);
  EXPECT_EQ(o.farRange, 120);

  EXPECT_EQ(interactionKeepRange(&keeper), 330);
  EXPECT_EQ(interactionKeepRange(&odd), 280);
  EXPECT_EQ(interactionKeepRange(nullptr), 280);

  EXPECT_FALSE(approachPoint(10, 0, 0, 0, 30, 0).has_value());  // already there
  const auto half = approachPoint(100, 0, 0, 0, 30, 0);
  ASSERT_TRUE(half.has_value());
  EXPECT_DOUBLE_EQ(half->x, 15);  // half the reach, on the player's side
  EXPECT_DOUBLE_EQ(half->z, 0);
  const auto stand = approachPoint(0, -400, 0, 0, 330, 270);
  ASSERT_TRUE(stand.has_value());
  EXPECT_DOUBLE_EQ(stand->z, -270);
  const auto unset = approachPoint(0, 100, 0, 0, 0, 0);  // reach 30 when unset
  ASSERT_TRUE(unset.has_value());
  EXPECT_DOUBLE_EQ(unset->z, 15);
}

TEST(JobCaveStatusTest, ReadsCountsAndDefaults) {
  auto read = [](const char* text, JobCaveStatus& out) {
    const auto json = net::Json::parse(text);
    return json && readJobCaveStatus(*json, out);
  };
  JobCaveStatus s;
  ASSERT_TRUE(read(R"({"counts":{"thief":10,"merchant":12.9},"jobs":{"trader":4,"hunter":8,"thief":10},)"
                   R"("partySide":"merchant","channel":3,"margin":0,"rentOpen":false})",
                   s));
  EXPECT_EQ(s.thiefCount, 10);
  EXPECT_EQ(s.merchantCount, 12);
  EXPECT_EQ(s.traders, 4);
  EXPECT_EQ(s.partySide, 2);
  EXPECT_EQ(s.channel, 3);
  EXPECT_EQ(s.margin, 5);
  EXPECT_EQ(s.partyMargin, 8);
  EXPECT_FALSE(s.rentOpen);

  ASSERT_TRUE(read(R"({"counts":{"thief":0,"merchant":0},"jobs":{"trader":0,"hunter":0,"thief":0},)"
                   R"("partySide":"Thief","rentOpen":0,"channel":-2})",
                   s));
  EXPECT_EQ(s.partySide, 0);  // letter case matters
  EXPECT_TRUE(s.rentOpen);    // only the value false closes renting
  EXPECT_EQ(s.channel, 0);

  const char* refused[] = {
      R"([])",
      R"({"counts":{"thief":1},"jobs":{"trader":0,"hunter":0,"thief":0}})",
      R"({"counts":{"thief":1,"merchant":-1},"jobs":{"trader":0,"hunter":0,"thief":0}})",
      R"({"counts":{"thief":1,"merchant":"2"},"jobs":{"trader":0,"hunter":0,"thief":0}})",
      R"({"counts":[1,2],"jobs":{"trader":0,"hunter":0,"thief":0}})",
      R"({"counts":{"thief":1,"merchant":2}})",
  };
  for (const char* text : refused) {
    JobCaveStatus kept;
    kept.channel = 77;
    EXPECT_FALSE(read(text, kept)) << text;
    EXPECT_EQ(kept.channel, 77) << text;
  }
}

}  // namespace
}  // namespace vantrel::game
