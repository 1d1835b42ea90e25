#include <gtest/gtest.h>

#include "core/json.h"
#include "game/items/equipment_wear.h"
#include "game/items/inventory_model.h"

namespace vantrel::game {
namespace {

TEST(EquipmentWear, DurabilityListTakesWornEquipmentOnly) {
  InventoryModel inventory;
  auto parsed = net::Json::parse(R"({"inventory":[
    {"slot":0,"data":3,"durabilityMax":40},
    {"slot":1,"data":7,"durabilityMax":40},
    {"slot":2,"data":0,"durabilityMax":40},
    {"slot":3,"data":2,"durabilityMax":0},
    {"slot":4,"data":2},
    {"slot":5,"data":-1,"durabilityMax":40},
    {"slot":7,"data":6,"durabilityMax":40},
    {"slot":8,"data":1,"durabilityMax":40},
    {"slot":20,"data":1,"durabilityMax":40}]})");
  ASSERT_TRUE(parsed);
  inventory.applyWorldEntry(*parsed);
  const std::vector<std::pair<int, int>> expected = {{0, 3}, {2, 0}, {7, 6}};
  EXPECT_EQ(equipmentDurability(inventory), expected);
}

TEST(EquipmentWear, SoundsForChangesBetweenChecks) {
  using List = std::vector<std::pair<int, int>>;
  struct Row {
    const char* what;
    std::vector<List> checks;
    bool danger, broken;  // of the last check
  };
  const Row rows[] = {
      {"5 to 0 breaks only", {{{1, 5}}, {{1, 0}}}, false, true},
      {"first seen at 3 warns", {{}, {{1, 3}}}, true, false},
      {"then 0 breaks", {{{1, 3}}, {{1, 0}}}, false, true},
      {"first seen at 0 breaks only", {{}, {{1, 0}}}, false, true},
      {"staying at 0 is silent", {{{1, 0}}, {{1, 0}}}, false, false},
      {"two slots low at once", {{}, {{1, 3}, {2, 4}}}, true, false},
      {"repaired leaves silently", {{{1, 3}}, {}}, false, false},
      {"low again after a repair warns", {{{1, 3}}, {}, {{1, 2}}}, true, false},
      {"one low and one broken", {{}, {{1, 3}, {2, 0}}}, true, true},
  };
  for (const Row& r : rows) {
    std::map<int, int> low;
    WearSounds last;
    for (const List& list : r.checks) last = checkEquipmentWear(low, list);
    EXPECT_EQ(last.danger, r.danger) << r.what;
    EXPECT_EQ(last.broken, r.broken) << r.what;
  }
}

}  // namespace
}  // namespace vantrel::game
