// The weapon swap sets in the settings text: parsing, saving, loading and the
// pruning of sets whose items have left the inventory.
#include <gtest/gtest.h>

#include <string>

#include "game/items/inventory_model.h"
#include "game/model/character/weapon_swap.h"
#include "game/settings/settings.h"

namespace vantrel::game {
namespace {

std::string swapRecordsText(const std::vector<WeaponSwapRecord>& records) {
  return serializeWeaponSwap(records);
}

void carrySwapItem(InventoryModel& inventory, int slot, const std::string& code) {
  ItemStack stack;
  stack.slot = slot;
  stack.codeName = code;
  inventory.items.push_back(stack);
}

TEST(WeaponSwapText, ParsesRecordsAsTheSettingsKeepThem) {
  struct Case {
    const char* text;
    const char* normalised;
  };
  const std::string key64(64, 'k');
  const std::string key65(65, 'k');
  const std::string code97(97, 'A');
  const Case cases[] = {
      {"", ""},
      // A later record of a key wins and moves to the end.
      {"a:X|Y,b:Z,a:W", "b:Z|||||||,a:W|||||||"},
      // A part starting with ":", one without ":" and an empty part are skipped.
      {":X,nokey,,c:X|Y", "c:X|Y||||||"},
      // Lower-case codes are read as empty; fields beyond the eighth ignored.
      {"d:item_a|B", "d:|B||||||"},
      {"e:1|2|3|4|5|6|7|8|9", "e:1|2|3|4|5|6|7|8"},
  };
  for (const Case& c : cases) EXPECT_EQ(swapRecordsText(parseWeaponSwap(c.text)), c.normalised) << c.text;

  EXPECT_EQ(parseWeaponSwap(key64 + ":A").size(), 1u);
  EXPECT_TRUE(parseWeaponSwap(key65 + ":A").empty());
  EXPECT_EQ(parseWeaponSwap("f:" + code97)[0].sets[0].weapon, "");
  EXPECT_EQ(parseWeaponSwap("f:" + code97.substr(1))[0].sets[0].weapon, code97.substr(1));
}

TEST(WeaponSwapText, KeepsTheLastThirtyTwoRecords) {
  std::string text;
  for (int i = 0; i < 40; ++i) text += (i ? "," : "") + std::string("k") + std::to_string(i) + ":A";
  const std::vector<WeaponSwapRecord> records = parseWeaponSwap(text);
  ASSERT_EQ(records.size(), 32u);
  EXPECT_EQ(records.front().key, "k8");
  EXPECT_EQ(records.back().key, "k39");
}

TEST(WeaponSwapText, SaveMovesTheKeyToTheEndAndLoadReadsItBack) {
  Settings settings;
  settings.weaponSwap = "Hero:OLD|,Other:B|";
  WeaponSwapSets sets;
  sets[0] = {"ITEM_A", "ITEM_B"};
  sets[2] = {"bad code", "ITEM_C"};
  weaponSwapSave(settings, "Hero", sets);
  EXPECT_EQ(settings.weaponSwap, "Other:B|||||||,Hero:ITEM_A|ITEM_B||||ITEM_C||");
  const WeaponSwapSets loaded = weaponSwapLoad(settings, "Hero");
  EXPECT_EQ(loaded[0].weapon, "ITEM_A");
  EXPECT_EQ(loaded[2].weapon, "");
  EXPECT_EQ(loaded[2].shield, "ITEM_C");

  // An invalid key changes nothing; an empty or unknown key loads empty sets.
  const std::string before = settings.weaponSwap;
  for (const char* key : {"", "a,b", "a:b"}) weaponSwapSave(settings, key, sets);
  EXPECT_EQ(settings.weaponSwap, before);
  EXPECT_EQ(weaponSwapLoad(settings, "").at(0).shield, "");
  EXPECT_EQ(weaponSwapLoad(settings, "Nobody").at(0).weapon, "");
}

TEST(WeaponSwapPrune, ForgetsASeenItemMissingForOneAndAHalfSeconds) {
  InventoryModel inventory;
  carrySwapItem(inventory, 6, "SWORD");
  carrySwapItem(inventory, 20, "POTION");
  SwapItemTracker tracker;
  WeaponSwapSets sets;
  sets[0] = {"SWORD", "SHIELD_NEVER_SEEN"};
  sets[1] = {"SWORD", ""};

  EXPECT_FALSE(pruneMissingSwapItems(tracker, "Hero", sets, inventory, 10.0));  // SWORD seen
  inventory.items.erase(inventory.items.begin());                               // sword gone at 11
  EXPECT_FALSE(pruneMissingSwapItems(tracker, "Hero", sets, inventory, 11.0));
  EXPECT_FALSE(pruneMissingSwapItems(tracker, "Hero", sets, inventory, 12.4));
  EXPECT_TRUE(pruneMissingSwapItems(tracker, "Hero", sets, inventory, 12.5));
  EXPECT_EQ(sets[0].weapon, "");
  EXPECT_EQ(sets[1].weapon, "");
  // A code never carried since the key was set stays.
  EXPECT_EQ(sets[0].shield, "SHIELD_NEVER_SEEN");
}

TEST(WeaponSwapPrune, KeepsItemsBackWithinTheGraceAndWaitsForAnInventory) {
  InventoryModel inventory;
  carrySwapItem(inventory, 6, "SWORD");
  SwapItemTracker tracker;
  WeaponSwapSets sets;
  sets[0].weapon = "SWORD";
  pruneMissingSwapItems(tracker, "Hero", sets, inventory, 0.0);

  // Gone at 1, back at 2: the pending time is dropped, so gone again at 3
  // starts a new grace.
  InventoryModel moved;
  carrySwapItem(moved, 30, "POTION");
  EXPECT_FALSE(pruneMissingSwapItems(tracker, "Hero", sets, moved, 1.0));
  EXPECT_FALSE(pruneMissingSwapItems(tracker, "Hero", sets, inventory, 2.0));
  EXPECT_FALSE(pruneMissingSwapItems(tracker, "Hero", sets, moved, 3.0));
  EXPECT_FALSE(pruneMissingSwapItems(tracker, "Hero", sets, moved, 4.4));
  EXPECT_EQ(sets[0].weapon, "SWORD");

  // An empty inventory (not loaded yet) prunes nothing and clears the waits.
  EXPECT_FALSE(pruneMissingSwapItems(tracker, "Hero", sets, InventoryModel{}, 9.0));
  EXPECT_FALSE(pruneMissingSwapItems(tracker, "Hero", sets, moved, 9.1));
  EXPECT_EQ(sets[0].weapon, "SWORD");

  // Another key starts over: nothing of the old key counts as seen.
  EXPECT_FALSE(pruneMissingSwapItems(tracker, "Alt", sets, moved, 20.0));
  EXPECT_FALSE(pruneMissingSwapItems(tracker, "Alt", sets, moved, 30.0));
  EXPECT_EQ(sets[0].weapon, "SWORD");
}

}  // namespace
}  // namespace vantrel::game
