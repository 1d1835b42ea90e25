// Item stacks read from JSON and the inventory model fed by whole lists and deltas.
#include <gtest/gtest.h>

#include "core/json.h"
#include "game/data/catalog.h"
#include "game/items/inventory_model.h"
#include "game/items/item_stack.h"
#include "game_packs.h"

using namespace vantrel::game;
using namespace vantrel::test;
using vantrel::net::Json;

namespace {
Json j(const char* text) {
  auto parsed = Json::parse(text);
  EXPECT_TRUE(parsed) << text;
  return parsed ? *parsed : Json();
}
ItemStack read(const char* text, bool requireSlot = true) { return readItemStack(j(text), requireSlot); }
std::vector<int> slots(const InventoryModel& m) {
  std::vector<int> out;
  for (const ItemStack& i : m.items) out.push_back(i.slot);
  return out;
}
}  // namespace

TEST(ItemsStack, ReadsEachMemberByItsRule) {
  EXPECT_EQ(read(R"({"itemId":"x"})").slot, -1);
  EXPECT_TRUE(read(R"({"itemId":"x"})").itemId.empty());
  EXPECT_EQ(read(R"({"itemId":"x"})", false).slot, 0);
  const ItemStack plain = read(R"({"slot":3})");
  EXPECT_EQ(plain.slot, 3);
  EXPECT_EQ(plain.quantity, 1);
  EXPECT_EQ(plain.maxStack, 1);
  EXPECT_FALSE(plain.typeIds || plain.data || plain.variance || plain.gachaAward);

  struct Case {
    const char* json;
    int slot, quantity;
    const char* itemId;
  } cases[] = {{R"({"slot":2.9,"quantity":-4,"itemId":12345})", 2, 0, "12345"},
               {R"({"slot":1e12,"quantity":"5","itemId":7.9})", 2147483647, 1, "7"},
               {R"({"slot":-1e300,"quantity":1e20,"itemId":true})", -2147483648, 2147483647, "0"}};
  for (const Case& c : cases) {
    const ItemStack s = read(c.json);
    EXPECT_EQ(s.slot, c.slot) << c.json;
    EXPECT_EQ(s.quantity, c.quantity) << c.json;
    EXPECT_EQ(s.itemId, c.itemId) << c.json;
  }
  EXPECT_FALSE(read(R"({"slot":1,"typeIds":[3,1,6]})").typeIds);
  EXPECT_EQ(*read(R"({"slot":1,"typeIds":[3,1,6,2,9]})").typeIds, (std::array<uint8_t, 4>{3, 1, 6, 2}));
  EXPECT_EQ(*read(R"({"slot":1,"typeIds":[259,1.7,"x",2]})").typeIds, (std::array<uint8_t, 4>{3, 1, 0, 2}));
  EXPECT_EQ(*read(R"({"slot":1,"variance":12.9})").variance, "12");
  EXPECT_FALSE(read(R"({"slot":1,"gachaAward":{"quantity":3}})").gachaAward);
  const ItemStack gacha = read(R"({"slot":1,"gachaAward":{"itemCode":"ITEM_X","quantity":-2,"win":true}})");
  EXPECT_EQ(gacha.gachaAward->quantity, 0);
  EXPECT_TRUE(gacha.gachaAward->win);
  const ItemStack magic =
      read(R"({"slot":1,"magicOptions":[{"id":5,"opcode":"MATTR_STR","level":2,"value":3.5},7]})");
  ASSERT_EQ(magic.magicOptions.size(), 1u);
  EXPECT_EQ(magic.magicOptions[0].opcode, "MATTR_STR");
  EXPECT_TRUE(magic.magicOptions[0].name.empty());
  EXPECT_EQ(magic.magicOptions[0].value, 3.5);
}

TEST(ItemsStack, TemporaryBonusCountsOnlyWhileItRuns) {
  EXPECT_EQ(read(R"({"slot":1,"optLevel":3,"tempOptLevel":2,"tempOptEndsAt":"2999-01-01T00:00:00"})").optLevel, 5);
  EXPECT_EQ(read(R"({"slot":1,"optLevel":3,"tempOptLevel":2,"tempOptEndsAt":"2001-01-01T00:00:00"})").optLevel, 3);
  const ItemStack soon = read(R"({"slot":1,"optLevel":3,"tempOptLevel":2,"tempOptEndsAt":"soon"})");
  EXPECT_EQ(soon.optLevel, 3);
  EXPECT_EQ(soon.tempOptEndsAt, -1);
  EXPECT_EQ(read(R"({"slot":1,"tempOptEndsAt":"1970-01-02T00:00:01.5"})").tempOptEndsAt, 86401500);
}

TEST(ItemsStack, VarianceValues) {
  const auto v = varianceValues("33");
  EXPECT_EQ(v[0], 1u);
  EXPECT_EQ(v[1], 1u);
  EXPECT_EQ(v[2], 0u);
  for (const char* bad : {"12a", "", "-1", "18446744073709551616"}) {
    EXPECT_EQ(varianceValues(bad), (std::array<uint32_t, 12>{})) << bad;
  }
  EXPECT_EQ(varianceValues("18446744073709551615")[11], 31u);
}

TEST(ItemsInventory, DeltaMergesOntoTheCachedWholeList) {
  InventoryModel m;
  m.apply(j(R"({"items":[{"slot":20,"codeName":"A"},{"slot":21,"codeName":"B"},{"slot":22}],"itemsVersion":4})"));
  EXPECT_EQ(slots(m), (std::vector<int>{20, 21, 22}));
  const int before = m.changeCounter;
  EXPECT_TRUE(m.apply(j(R"({"itemsDelta":{"base":4.0,"version":5,"removed":[20],"upserts":[{"slot":21,"codeName":"C"},{"slot":13}]}})")));
  EXPECT_EQ(slots(m), (std::vector<int>{13, 21, 22}));
  EXPECT_EQ(m.atSlot(21)->codeName, "C");
  EXPECT_EQ(m.changeCounter, before + 1);
  EXPECT_FALSE(m.apply(j(R"({"itemsDelta":{"base":4,"version":6,"removed":[21]}})")));  // stale base
  EXPECT_TRUE(m.atSlot(21));
  // A delta without a version is merged, and then nothing merges until a whole list.
  m.apply(j(R"({"itemsDelta":{"base":5,"removed":[22]}})"));
  EXPECT_FALSE(m.atSlot(22));
  m.apply(j(R"({"itemsDelta":{"base":5,"removed":[21]}})"));
  EXPECT_TRUE(m.atSlot(21));
  // "removed":[null] drops cached items without a numeric slot.
  m.apply(j(R"({"items":[{"slot":"x"},{"slot":30}],"itemsVersion":8})"));
  m.apply(j(R"({"itemsDelta":{"base":8,"version":9,"removed":[null]}})"));
  EXPECT_EQ(m.deltaCache.items.size(), 1u);
}

TEST(ItemsInventory, SizeRulesAndFreeSlots) {
  InventoryModel m;
  EXPECT_FALSE(m.apply(j(R"({"inventorySize":50})")));
  EXPECT_EQ(m.inventorySize, 109);
  m.applyWorldEntry(j(R"({"inventorySize":5})"));
  EXPECT_EQ(m.inventorySize, 13);
  EXPECT_EQ(m.firstFreeSlot(), -1);
  m.applyWorldEntry(j(R"({"inventorySize":50,"inventory":[{"slot":13},{"slot":14},{"slot":16},{"slot":3}]})"));
  EXPECT_EQ(m.inventorySize, 50);
  EXPECT_EQ(m.firstFreeSlot(), 15);
  // A huge size from the server is clamped, so nothing walks 2^31 slots.
  m.applyWorldEntry(j(R"({"inventorySize":2e9,"inventory":[]})"));
  EXPECT_EQ(m.inventorySize, InventoryModel::kMaxSize);
  EXPECT_EQ(m.firstFreeSlot(), 13);
  EXPECT_TRUE(m.applyCharacter(j(R"({"inventorySize":1e300})")) == false);
  m.applyWorldEntry(j(R"({"inventorySize":20,"inventory":[{"slot":13},{"slot":14},{"slot":15},{"slot":16},{"slot":17},{"slot":18},{"slot":19}]})"));
  EXPECT_EQ(m.firstFreeSlot(), -1);  // full bag
}

TEST(ItemsInventory, GoldTextsThatAreNotAmountsKeepTheGold) {
  InventoryModel m;
  m.applyWorldEntry(j(R"({"gold":"1500"})"));
  EXPECT_EQ(m.gold, 1500u);
  for (const char* bad : {R"({"gold":"12a"})", R"({"gold":""})", R"({"gold":"18446744073709551616"})",
                          R"({"gold":"-3"})", R"({"gold":" 7"})"}) {
    EXPECT_FALSE(m.apply(j(bad))) << bad;
    EXPECT_FALSE(m.applyCharacter(j(bad))) << bad;
    EXPECT_EQ(m.gold, 1500u) << bad;
  }
  EXPECT_TRUE(m.apply(j(R"({"gold":"18446744073709551615"})")));
  EXPECT_EQ(m.gold, 18446744073709551615u);
  EXPECT_FALSE(m.apply(j(R"({"gold":12})")));  // a number is ignored here
  EXPECT_TRUE(m.applyCharacter(j(R"({"gold":12})")));  // but taken from a character object
  EXPECT_EQ(m.gold, 12u);
  EXPECT_TRUE(m.applyCharacter(j(R"({"gold":-5})")));
  EXPECT_EQ(m.gold, 0u);
}

TEST(ItemsInventory, AvatarsDurabilityAndReset) {
  InventoryModel m;
  const int before = m.changeCounter;
  EXPECT_TRUE(m.apply(j(R"({"avatar":null})")));
  EXPECT_EQ(m.changeCounter, before + 1);
  m.apply(j(R"({"avatar":[{"slot":1,"codeName":"A"},{"slot":1,"codeName":"B"},{"slot":5}]})"));
  EXPECT_EQ(m.avatarAt(1)->codeName, "B");
  EXPECT_EQ(m.avatarAt(5), nullptr);
  m.apply(j(R"({"items":[{"slot":6,"data":10},{"slot":20},{"slot":20,"codeName":"twin"}]})"));
  EXPECT_EQ(m.items.size(), 3u);
  EXPECT_EQ(m.atSlot(20)->codeName, "twin");  // the later position wins
  const int counter = m.changeCounter;
  EXPECT_FALSE(m.applyDurability(j(R"({"slot":7,"remaining":3})")));
  EXPECT_EQ(m.changeCounter, counter);
  EXPECT_TRUE(m.applyDurability(j(R"({"slot":6.5,"remaining":3})")));
  EXPECT_EQ(*m.atSlot(6)->data, 3);
  m.reset();
  EXPECT_TRUE(m.items.empty());
  EXPECT_EQ(m.deltaCache.version, -1);
  EXPECT_EQ(m.inventorySize, 109);
}

TEST(ItemsInventory, EquipSlotsFromTheCatalog) {
  TempDir dir;
  CatalogPack pack;
  pack.items = {{1, "ITEM_RING", {3, 1, 5, 3}}, {2, "ITEM_AVATAR_HAT", {3, 1, 13, 1}}, {3, "ITEM_POTION", {3, 3, 1, 1}}};
  GameCatalog catalog;
  ASSERT_TRUE(catalog.load(dir.file("c.vgc", pack.build())));
  InventoryModel m;
  ItemStack ring;
  ring.refItemId = 1;
  EXPECT_EQ(m.equipSlotFor(ring), -1);  // no catalog
  m.catalog = &catalog;
  EXPECT_EQ(m.equipSlotFor(ring), 11);
  m.apply(j(R"({"items":[{"slot":11}]})"));
  EXPECT_EQ(m.equipSlotFor(ring), 12);
  m.apply(j(R"({"items":[{"slot":11},{"slot":12}]})"));
  EXPECT_EQ(m.equipSlotFor(ring), 11);
  ItemStack hat;
  hat.codeName = "ITEM_AVATAR_HAT";
  EXPECT_TRUE(m.isAvatarItem(hat));
  EXPECT_FALSE(m.isEquippable(hat));
  hat.typeIds = std::array<uint8_t, 4>{3, 3, 1, 1};  // the stack's own type ids win
  EXPECT_FALSE(m.isAvatarItem(hat));
  EXPECT_TRUE(m.isEquippable(ring));
}
