// The minimap fill: map units, the area title and channel badge, the dungeon
// floor and the marker rebuild.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/actors/remote_entities.h"
#include "tests/app/hud_bridge_rig.h"
#include "tests/support/vhd_writer.h"
#include "ui/src/hud/channel_feed.h"

namespace {

using hud_rig::Rig;
using vantrel::ui::HudMarker;

// Region 100, 90 is "Sample plains", region 101, 90 "Sample hills", dungeon
// 7 "Sample cave".
std::string mapTablesBytes() {
  vantrel::test::VhdFile f;
  f.regions = {{100u | 90u << 8, "Sample plains"}, {101u | 90u << 8, "Sample hills"}, {7, "Sample cave"}};
  return f.bytes();
}

struct MapRig {
  Rig rig;
  vantrel_app::RemoteEntities entities;

  MapRig() {
    EXPECT_TRUE(rig.bridge.tables.parseBytes(mapTablesBytes()));
    rig.bridge.bindings.entities = &entities;
    vantrel::ui::channelFeed().channels.clear();
  }
  ~MapRig() { vantrel::ui::channelFeed().channels.clear(); }
  vantrel_app::RemoteEntities::Info& add(int64_t id, const std::string& kind, double x, double z) {
    auto& e = entities.entities[id];
    e.id = id;
    e.kind = kind;
    e.x = x;
    e.z = z;
    return e;
  }
  vantrel::game::PartyMember& member(int32_t id, const std::string& name) {
    rig.gs.party.partyId = 1;
    vantrel::game::PartyMember m;
    m.entityId = id;
    m.name = name;
    rig.gs.party.members.push_back(m);
    return rig.gs.party.members.back();
  }
  const vantrel::ui::HudData& fill(double now) {
    rig.bridge.fill(now);
    return rig.hud();
  }
};

std::vector<HudMarker> markersOfKind(const vantrel::ui::HudData& d, uint8_t kind) {
  std::vector<HudMarker> out;
  for (const auto& m : d.markers)
    if (m.kind == kind) out.push_back(m);
  return out;
}

TEST(HudMapFill, PositionTitleAndBadge) {
  MapRig m;
  m.rig.player.x = 1919.9;
  m.rig.player.z = 960;
  m.rig.player.heading = 1.5;
  m.rig.regionX = 100;
  auto d = m.fill(1.0);
  EXPECT_TRUE(d.mapValid);
  EXPECT_FALSE(d.inDungeon);
  EXPECT_NEAR(d.mapX, 100.99995, 1e-5);
  EXPECT_DOUBLE_EQ(d.mapX, 100 + 1919.9 / 1920);
  EXPECT_DOUBLE_EQ(d.mapZ, 90.5);
  EXPECT_FLOAT_EQ(d.heading, 1.5f);
  EXPECT_EQ(d.mapTitle, "Sample plains");

  // One listed channel: no badge. Two: the title carries it.
  m.rig.session.channelId = 3;
  vantrel::ui::channelFeed().channels = {{3, "a", ""}};
  EXPECT_EQ(m.fill(1.1).mapTitle, "Sample plains");
  vantrel::ui::channelFeed().channels = {{3, "a", ""}, {4, "b", ""}};
  d = m.fill(1.2);
  EXPECT_EQ(d.channelLabel, "CH3");
  EXPECT_EQ(d.mapTitle, "Sample plains \xC2\xB7 CH3");

  // A step into region 101 finds its name; an unknown region keeps the last;
  // a point far outside the map names nothing new either.
  m.rig.player.x = 1920.5;
  EXPECT_EQ(m.fill(1.3).mapTitle, "Sample hills \xC2\xB7 CH3");
  m.rig.player.x = 5 * 1920.0;
  EXPECT_EQ(m.fill(1.4).mapTitle, "Sample hills \xC2\xB7 CH3");
  m.rig.player.x = -1e300;
  EXPECT_EQ(m.fill(1.5).mapTitle, "Sample hills \xC2\xB7 CH3");

  // The area hook wins and gets the region and the point inside it.
  std::vector<double> asked;
  m.rig.bridge.bindings.areaName = [&](int rx, int rz, double lx, double lz) {
    asked = {double(rx), double(rz), lx, lz};
    return std::string("Sample market");
  };
  m.rig.player.x = -10;
  EXPECT_EQ(m.fill(1.6).mapTitle, "Sample market \xC2\xB7 CH3");
  EXPECT_EQ(asked, (std::vector<double>{99, 90, 1910, 960}));

  // No name at all: the badge alone.
  MapRig blank;
  blank.rig.regionX = 5;
  blank.rig.session.channelId = 2;
  vantrel::ui::channelFeed().channels = {{1, "a", ""}, {2, "b", ""}};
  EXPECT_EQ(blank.fill(1.0).mapTitle, "CH2");
}

TEST(HudMapFill, DungeonFloorAndName) {
  MapRig m;
  m.rig.player.caveId = 7;
  m.rig.player.x = 960;
  m.rig.player.z = 0;
  int floor = -1;
  std::vector<int> asked;
  m.rig.bridge.bindings.currentFloor = [&] { return floor; };
  m.rig.bridge.bindings.dungeonMapPath = [&](int id, int f) {
    asked = {id, f};
    return std::string("minimap/cave7_") + std::to_string(f) + ".vmt";
  };
  auto d = m.fill(1.0);
  EXPECT_TRUE(d.inDungeon);
  EXPECT_DOUBLE_EQ(d.mapX, 128.5);
  EXPECT_DOUBLE_EQ(d.mapZ, 128.0);
  EXPECT_EQ(d.dungeonFloorKey, 56);
  EXPECT_EQ(d.dungeonMapPath, "minimap/cave7_0.vmt");
  EXPECT_EQ(d.mapTitle, "Sample cave");
  floor = 2;
  d = m.fill(1.1);
  EXPECT_EQ(d.dungeonFloorKey, 58);
  EXPECT_EQ(asked, (std::vector<int>{7, 2}));
  m.rig.player.caveId = 9;  // no table name: empty
  EXPECT_EQ(m.fill(1.2).mapTitle, "");
}

TEST(HudMapFill, MarkerKinds) {
  for (bool dungeon : {false, true}) {
    SCOPED_TRACE(dungeon ? "dungeon" : "outdoors");
    MapRig m;
    if (dungeon) m.rig.player.caveId = 7;
    m.add(1, "npc", 0, 0).codeName = "NPC_A";
    m.add(2, "npc", 0, 0).codeName = "NPC_B";
    m.add(3, "mob", 1920, 0);
    m.add(4, "mob", 0, 0);
    m.rig.bridge.monsterRanks[4] = 0x18;
    m.add(5, "mob", 0, 0).dead = true;
    m.add(6, "player", 0, 0);
    m.add(100, "player", 0, 0);  // the own character
    m.add(8, "pet", 0, 0);
    m.add(9, "transport", 0, 0);
    m.add(10, "item", 0, 0);
    m.add(11, "mob", 0, 0).present = false;
    // Party: 20 seen and dead, 21 reported outdoors on channel 2, 22 reported
    // in a dungeon region, 23 without a position.
    m.member(100, "Hero");
    m.add(20, "player", 960, 960).dead = true;
    m.member(20, "Dead friend");
    auto& reported = m.member(21, "Far friend");
    reported.hasPosition = true;
    reported.regionId = 101 | 92 << 8;
    reported.x = 960;
    reported.z = 0;
    reported.hasChannel = true;
    reported.channelId = 2;
    auto& inDungeon = m.member(22, "Cave friend");
    inDungeon.hasPosition = true;
    inDungeon.regionId = 0x8000 | 7;
    m.member(23, "Lost friend");

    m.rig.bridge.bindings.questGuide = [](const std::unordered_set<std::string>& codes,
                                          std::unordered_set<std::string>& marked,
                                          std::vector<std::pair<double, double>>& points) {
      if (codes.count("NPC_B")) marked.insert("NPC_B");
      points.push_back({960, 0});
    };
    m.rig.bridge.bindings.extraMapPoints = [](std::vector<std::pair<double, double>>& points) {
      points.push_back({0, 1920});
    };
    m.rig.bridge.bindings.destinationPoint = [](double& x, double& z) {
      x = 101.25;
      z = 90.75;
      return true;
    };
    const auto& d = m.fill(1.0);
    const double bx = dungeon ? 128 : 100, bz = dungeon ? 128 : 90;
    EXPECT_EQ(markersOfKind(d, 0).size(), 1u);
    EXPECT_EQ(markersOfKind(d, 3).size(), 1u);
    ASSERT_EQ(markersOfKind(d, 1).size(), 2u);  // the plain monster and the extra point
    EXPECT_DOUBLE_EQ(markersOfKind(d, 1)[0].x, bx + 1);
    EXPECT_DOUBLE_EQ(markersOfKind(d, 1)[1].z, bz + 1);
    EXPECT_EQ(markersOfKind(d, 2).size(), 1u);
    EXPECT_EQ(markersOfKind(d, 7).size(), 2u);
    if (!dungeon) {
      ASSERT_EQ(markersOfKind(d, 6).size(), 1u);  // never the own character
      const auto party = markersOfKind(d, 4);
      ASSERT_EQ(party.size(), 2u);
      EXPECT_EQ(party[0].label, "Dead friend");
      EXPECT_DOUBLE_EQ(party[0].x, 100.5);
      EXPECT_EQ(party[1].label, "Far friend (CH2)");
      EXPECT_DOUBLE_EQ(party[1].x, 101.5);
      EXPECT_DOUBLE_EQ(party[1].z, 92.0);
      ASSERT_EQ(markersOfKind(d, 5).size(), 1u);
      EXPECT_DOUBLE_EQ(markersOfKind(d, 5)[0].x, 100.5);
      ASSERT_EQ(markersOfKind(d, 8).size(), 1u);
      EXPECT_DOUBLE_EQ(markersOfKind(d, 8)[0].x, 101.25);
      EXPECT_EQ(d.markers.size(), 12u);
    } else {
      // Party members are plain players inside; the dead one is not shown.
      EXPECT_EQ(markersOfKind(d, 6).size(), 1u);
      EXPECT_TRUE(markersOfKind(d, 4).empty());
      EXPECT_TRUE(markersOfKind(d, 5).empty());
      EXPECT_TRUE(markersOfKind(d, 8).empty());
      EXPECT_EQ(d.markers.size(), 8u);
    }
  }
}

TEST(HudMapFill, MarkersRebuildAtMostEveryFifthOfASecond) {
  MapRig m;
  m.add(1, "mob", 0, 0);
  auto d = m.fill(1.0);
  EXPECT_EQ(d.markerRevision, 1);
  EXPECT_EQ(d.markers.size(), 1u);
  m.add(2, "mob", 0, 0);
  d = m.fill(1.19);
  EXPECT_EQ(d.markerRevision, 1);
  EXPECT_EQ(d.markers.size(), 1u);  // the copy of the last rebuild
  d = m.fill(1.25);
  EXPECT_EQ(d.markerRevision, 2);
  EXPECT_EQ(d.markers.size(), 2u);
  m.rig.bridge.bindings.entities = nullptr;
  d = m.fill(2.0);
  EXPECT_EQ(d.markerRevision, 2);
  EXPECT_EQ(d.markers.size(), 2u);
}

}  // namespace
