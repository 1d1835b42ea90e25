// Siege structures among the remote entities become blockers, passages and
// defend areas; the lists are rebuilt only when the siege key changes.
#include <gtest/gtest.h>

#include <limits>
#include <numbers>
#include <string>

#include "app/world/world_scene.h"
#include "tests/support/vhd_writer.h"

namespace vantrel_app {
namespace {

constexpr uint32_t kGateRef = 100;
constexpr uint32_t kWallRef = 101;
constexpr uint32_t kPostRef = 102;  // a wall whose outline has two points
constexpr uint32_t kMobRef = 103;   // a fortress monster, not a structure
constexpr const char* kGate = "STRUCTURE_BIG_GATE_HT_01";

// The big gate's known placement: cell (70, 59), region-local below.
constexpr int kCellX = 70;
constexpr int kCellZ = 59;
constexpr double kGateX = 135534.315 - kCellX * 1920.0;
constexpr double kGateZ = 113676.786 - kCellZ * 1920.0;

const std::vector<SiegeStructure>& structures() {
  static const std::vector<SiegeStructure> table = {
      {kGate, {{-12.5f, 0.0f, 3.0f}, {12.0f, 1.0f, 3.0f}, {12.0f, 1.0f, -3.0f}}},
      {"STRUCTURE_WALL_01",
       {{-4.0f, 0.0f, 1.0f}, {4.0f, 0.0f, 1.0f}, {4.0f, 0.0f, -1.0f}, {-4.0f, 0.0f, -1.0f}}},
      {"STRUCTURE_POST_01", {{1.0f, 0.0f, 1.0f}, {-1.0f, 0.0f, -1.0f}}},
  };
  return table;
}

struct SiegeScene {
  SiegeScene() {
    vantrel::test::VhdFile file;
    file.records = {
        {kGateRef, "Gate", 1, kGate, 0, 0, 0, 0, {1, 2, 5, 3}, vantrel::test::kAutoOffset},
        {kWallRef, "Wall", 1, "STRUCTURE_WALL_01", 0, 0, 0, 0, {1, 2, 5, 6}, vantrel::test::kAutoOffset},
        {kPostRef, "Post", 1, "STRUCTURE_POST_01", 0, 0, 0, 0, {1, 2, 5, 6}, vantrel::test::kAutoOffset},
        {kMobRef, "Guard", 1, "MOB_FORT_GUARD", 0, 0, 0, 0, {1, 2, 4, 1}, vantrel::test::kAutoOffset},
    };
    EXPECT_TRUE(scene.hudBridge.tables.parseBytes(file.bytes()));
    scene.siegeTable = &structures();
    scene.lastRegionX = kCellX;
    scene.lastRegionZ = kCellZ;
  }
  RemoteEntities::Info& add(int64_t id, uint32_t ref, const char* code, double x, double z) {
    RemoteEntities::Info& e = scene.remoteEntities.entities[id];
    e.id = id;
    e.kind = "mob";
    e.refId = ref;
    e.codeName = code;
    e.x = x;
    e.z = z;
    e.hp = 1000.0;
    e.heading = std::numbers::pi;  // a yaw of 0
    e.regionId = static_cast<uint32_t>(kCellX | (kCellZ << 8));
    return e;
  }
  WorldScene scene;
};

TEST(SiegeBlockers, StructureStatesGiveBlockersAndPassages) {
  struct Row {
    const char* name;
    uint32_t ref;
    const char* code;
    int state;
    bool dead;
    char letter;  // 0: left out
  };
  const Row rows[] = {
      {"closed gate", kGateRef, kGate, 0, false, 'B'},
      {"gate with state bit 0", kGateRef, kGate, 1, false, 'P'},
      {"gate with state bit 1", kGateRef, kGate, 2, false, 'P'},
      {"destroyed gate", kGateRef, kGate, 0, true, 'P'},
      {"standing wall", kWallRef, "STRUCTURE_WALL_01", 2, false, 'B'},
      {"wall with state bit 0", kWallRef, "STRUCTURE_WALL_01", 1, false, 0},
      {"destroyed wall", kWallRef, "STRUCTURE_WALL_01", 0, true, 0},
      {"two-point outline", kPostRef, "STRUCTURE_POST_01", 0, false, 0},
      {"not a structure", kMobRef, "MOB_FORT_GUARD", 0, false, 0},
  };
  for (const Row& r : rows) {
    SiegeScene s;
    RemoteEntities::Info& e = s.add(5, r.ref, r.code, 200.0, 300.0);
    e.structState = r.state;
    e.dead = r.dead;
    if (r.dead) e.hp = 0.0;
    s.scene.syncSiegeBlockers();
    const std::string cell = std::to_string(kCellX) + "," + std::to_string(kCellZ);
    if (r.letter == 0) {
      EXPECT_EQ(s.scene.lastSiegeKey, cell) << r.name;
      EXPECT_TRUE(s.scene.siegeBlockers.empty() && s.scene.siegePassages.empty()) << r.name;
      continue;
    }
    EXPECT_EQ(s.scene.lastSiegeKey, std::string(1, r.letter) + "5:2000:3000:0:" + r.code + "|" + cell)
        << r.name;
    EXPECT_EQ(s.scene.siegeBlockers.size(), r.letter == 'B' ? 1u : 0u) << r.name;
    EXPECT_EQ(s.scene.siegePassages.size(), r.letter == 'P' ? 1u : 0u) << r.name;
  }
}

TEST(SiegeBlockers, ShapesInTheRegionCellAndTheGatesDefendArea) {
  SiegeScene s;
  s.add(5, kGateRef, kGate, kGateX, kGateZ).y = 10.0;
  s.add(6, kGateRef, kGate, 500.0, 600.0).structState = 1;  // open: a passage
  s.scene.syncSiegeBlockers();

  ASSERT_EQ(s.scene.siegeBlockers.size(), 1u);
  const vantrel::world::NavShape& block = s.scene.siegeBlockers[0];
  EXPECT_EQ(block.name, "siege-struct");
  ASSERT_EQ(block.footprint.polygon.size(), 3u);
  EXPECT_NEAR(block.footprint.polygon[0].first, kGateX - 12.5, 1e-2);
  EXPECT_NEAR(block.footprint.polygon[0].second, kGateZ + 3.0, 1e-2);
  EXPECT_FLOAT_EQ(block.footprint.minY, -10.0f);
  EXPECT_FLOAT_EQ(block.footprint.maxY, 50.0f);

  // The closed gate stands at its known placement: a defend area of
  // half-width 11.5 from -68.09 to 80 along its axis, and one defend point.
  ASSERT_EQ(s.scene.siegeDefendAreas.size(), 1u);
  const auto& area = s.scene.siegeDefendAreas[0].footprint.polygon;
  ASSERT_EQ(area.size(), 4u);
  EXPECT_NEAR(area[0].first, kGateX - 11.5, 1e-2);
  EXPECT_NEAR(area[0].second, kGateZ - 68.09, 1e-2);
  EXPECT_NEAR(area[2].second, kGateZ + 80.0, 1e-2);
  ASSERT_EQ(s.scene.siegeDefendPoints.size(), 1u);
  EXPECT_FLOAT_EQ(s.scene.siegeDefendPoints[0].side, -1.0f);
  EXPECT_DOUBLE_EQ(s.scene.siegeDefendPoints[0].cosYaw, 1.0);

  ASSERT_EQ(s.scene.siegePassages.size(), 1u);
  const auto& pass = s.scene.siegePassages[0].footprint.polygon;
  ASSERT_EQ(pass.size(), 4u);
  EXPECT_NEAR(pass[0].first, 500.0 - 11.5, 1e-2);
  EXPECT_NEAR(pass[0].second, 600.0 - 80.0, 1e-2);
  EXPECT_NEAR(pass[2].second, 600.0 + 80.0, 1e-2);

  // A structure of the neighbouring cell lies 1920 units further along x.
  SiegeScene next;
  next.add(7, kWallRef, "STRUCTURE_WALL_01", 100.0, 100.0).regionId = (kCellX + 1) | (kCellZ << 8);
  next.scene.syncSiegeBlockers();
  ASSERT_EQ(next.scene.siegeBlockers.size(), 1u);
  EXPECT_NEAR(next.scene.siegeBlockers[0].footprint.polygon[0].first, 1920.0 + 100.0 - 4.0, 1e-2);
}

TEST(SiegeBlockers, RebuiltOnlyWhenTheKeyChanges) {
  SiegeScene s;
  RemoteEntities::Info& gate = s.add(5, kGateRef, kGate, 200.0, 300.0);
  s.scene.syncSiegeBlockers();
  ASSERT_EQ(s.scene.siegeRebuilds, 1);
  s.scene.syncSiegeBlockers();
  EXPECT_EQ(s.scene.siegeRebuilds, 1) << "nothing changed";
  gate.x += 0.04;
  s.scene.syncSiegeBlockers();
  EXPECT_EQ(s.scene.siegeRebuilds, 1) << "moved by less than a tenth";
  gate.x += 0.06;
  s.scene.syncSiegeBlockers();
  EXPECT_EQ(s.scene.siegeRebuilds, 2) << "moved by a tenth";
  gate.heading += 0.0004;
  s.scene.syncSiegeBlockers();
  EXPECT_EQ(s.scene.siegeRebuilds, 2) << "turned by less than a thousandth";
  s.scene.lastRegionX += 1;
  s.scene.syncSiegeBlockers();
  EXPECT_EQ(s.scene.siegeRebuilds, 3) << "another region cell";
  s.scene.remoteEntities.entities.clear();
  s.scene.syncSiegeBlockers();
  s.scene.syncSiegeBlockers();
  EXPECT_EQ(s.scene.siegeRebuilds, 4) << "emptied once, then quiet";
  EXPECT_TRUE(s.scene.siegeBlockers.empty());
}

TEST(SiegeBlockers, ServerValuesBeyondTheIntegerRangeKeepAKey) {
  SiegeScene s;
  s.add(5, kGateRef, kGate, 1e18, -1e18);
  s.scene.syncSiegeBlockers();
  EXPECT_NE(s.scene.lastSiegeKey.find(":" + std::to_string(std::numeric_limits<long>::max()) + ":" +
                                      std::to_string(std::numeric_limits<long>::min()) + ":"),
            std::string::npos)
      << s.scene.lastSiegeKey;
}

TEST(SiegeBlockers, OwnSideAlliedWhenTheOwnGuildIsInItsUnion) {
  SiegeScene s;
  s.scene.syncSiegeBlockers();
  EXPECT_FALSE(s.scene.ownSideAllied);
  s.scene.gameState.guild.hasGuild = true;
  s.scene.gameState.guild.guildId = 5;
  s.scene.gameState.guildUnion.guilds = {3, 4};
  s.scene.syncSiegeBlockers();
  EXPECT_FALSE(s.scene.ownSideAllied);
  s.scene.gameState.guildUnion.guilds = {3, 5};
  s.scene.syncSiegeBlockers();
  EXPECT_TRUE(s.scene.ownSideAllied);
}

}  // namespace
}  // namespace vantrel_app
