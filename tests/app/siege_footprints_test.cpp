#include "app/world/siege_footprints.h"

#include <gtest/gtest.h>

namespace vantrel_app {
namespace {

const std::vector<SiegeStructure>& siegeFixtureTable() {
  static const std::vector<SiegeStructure> table = {
      {"STRUCTURE_BIG_GATE_HT_01", {{-12.5f, 0.0f, 3.0f}, {12.0f, 1.0f, 3.0f}, {12.0f, 1.0f, -3.0f}}},
      {"STRUCTURE_BIG_GATE_HT_01", {{-99.0f, 0.0f, 0.0f}}},  // a later row of the same name is not read
      {"STRUCTURE_SMALL_DEFENSIVE_POSITION_00", {{1.0f, 5.0f, 2.0f}, {-1.0f, 5.0f, -2.0f}}},
  };
  return table;
}

TEST(SiegeFootprints, OutlineTakesXAndZOfTheFirstRow) {
  const auto outline = siegeStructureOutline("STRUCTURE_SMALL_DEFENSIVE_POSITION_00", siegeFixtureTable());
  ASSERT_EQ(outline.size(), 2u);
  EXPECT_EQ(outline[0], (std::pair<float, float>{1.0f, 2.0f}));
  EXPECT_EQ(outline[1], (std::pair<float, float>{-1.0f, -2.0f}));
  EXPECT_EQ(siegeStructureOutline("STRUCTURE_BIG_GATE_HT_01", siegeFixtureTable()).size(), 3u);
  EXPECT_TRUE(siegeStructureOutline("STRUCTURE_UNKNOWN", siegeFixtureTable()).empty());
}

TEST(SiegeFootprints, GateBandAtItsPlacementOnly) {
  const char* gate = "STRUCTURE_BIG_GATE_HT_01";
  const double gx = 135534.315, gz = 113676.786;
  SiegeGateBand band;
  ASSERT_TRUE(siegeGateBand(gate, 3, 0, 1, gx + 1.0, gz + 1.0, band, siegeFixtureTable()));
  EXPECT_FLOAT_EQ(band.halfWidth, 11.5f);
  EXPECT_NEAR(band.nearOffset, -68.09f, 1e-4);
  EXPECT_FLOAT_EQ(band.farOffset, 80.0f);
  EXPECT_FLOAT_EQ(band.direction, -1.0f);

  struct Row {
    const char* name;
    const char* code;
    int kind, flagA, flagB;
    double x, z;
  };
  const Row none[] = {
      {"2 units away", gate, 3, 0, 1, gx + 2.0, gz},
      {"another kind", gate, 2, 0, 1, gx, gz},
      {"second flag clear", gate, 3, 0, 0, gx, gz},
      {"bit 0 of the first flag", gate, 3, 1, 1, gx, gz},
      {"bit 1 of the first flag", gate, 3, 2, 1, gx, gz},
      {"another structure at the place", "STRUCTURE_SMALL_DEFENSIVE_POSITION_00", 3, 0, 1, gx, gz},
  };
  for (const Row& r : none)
    EXPECT_FALSE(siegeGateBand(r.code, r.kind, r.flagA, r.flagB, r.x, r.z, band, siegeFixtureTable()))
        << r.name;
  // Without the structure's row there is no band either.
  EXPECT_FALSE(siegeGateBand(gate, 3, 4, 1, gx, gz, band, {}));
}

}  // namespace
}  // namespace vantrel_app
