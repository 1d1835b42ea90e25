// The storage model (whole and partial updates, the opening signal, where a
// withdrawn item goes) and the NPC shop model (tabs, prices with tax or another
// currency, selection, affordability, buyback and the requests it builds).
#include <gtest/gtest.h>

#include "core/json.h"
#include "game/data/catalog.h"
#include "game/data/package_tables.h"
#include "game/intents/messages.h"
#include "game/items/inventory_model.h"
#include "game/items/shop_model.h"
#include "game/items/storage_model.h"
#include "game/model/events/npc_services_model.h"
#include "game/text/formatting.h"
#include "intent_test_support.h"
#include "model_test_support.h"

using namespace vantrel::game;
using namespace vantrel::test;
using vantrel::net::Json;

namespace {

std::vector<int> storedSlots(const StorageModel& m) {
  std::vector<int> out;
  for (const auto& [slot, item] : m.items) out.push_back(slot);
  return out;
}

}  // namespace

TEST(StorageModel, WholeAndPartialUpdates) {
  StorageModel m;
  // The first list after a reset replaces everything even when it names changed slots.
  EXPECT_TRUE(m.apply(j(R"({"storage":{"changedSlots":[1],"gold":"250","items":[
      {"slot":4,"codeName":"A"},{"slot":7,"codeName":"B"},{"slot":9,"codeName":"C"},{"slot":150,"codeName":"X"},
      {"codeName":"no slot"}]}})")));
  EXPECT_EQ(storedSlots(m), (std::vector<int>{4, 7, 9}));
  EXPECT_EQ(m.gold, 250u);
  EXPECT_TRUE(m.hasData);

  // Partial: 4 cleared, 7 replaced, 9 kept; "x" skipped.
  const int counter = m.changeCounter;
  EXPECT_TRUE(m.apply(j(R"({"storage":{"changedSlots":[4,"x",7],"items":[{"slot":7,"codeName":"B2"}]}})")));
  EXPECT_EQ(storedSlots(m), (std::vector<int>{7, 9}));
  EXPECT_EQ(m.atSlot(7)->codeName, "B2");
  EXPECT_EQ(m.atSlot(4), nullptr);
  EXPECT_EQ(m.gold, 250u);  // no gold text: kept
  EXPECT_EQ(m.changeCounter, counter + 1);

  // A size change replaces the whole storage even with changed slots.
  EXPECT_TRUE(m.apply(j(R"({"storage":{"size":100,"changedSlots":[9],"items":[{"slot":3},{"slot":120}]}})")));
  EXPECT_EQ(m.storageSize, 100);
  EXPECT_EQ(storedSlots(m), (std::vector<int>{3}));

  // A smaller top-level size is ignored; a larger one counts on its own.
  const int before = m.changeCounter;
  EXPECT_FALSE(m.apply(j(R"({"storageSize":50})")));
  EXPECT_EQ(m.changeCounter, before);
  EXPECT_TRUE(m.apply(j(R"({"storageSize":180})")));
  EXPECT_EQ(m.storageSize, 180);
  EXPECT_EQ(m.changeCounter, before + 1);

  m.reset();
  EXPECT_TRUE(m.items.empty());
  EXPECT_EQ(m.storageSize, 150);
  EXPECT_FALSE(m.hasData);
}

TEST(StorageModel, WorldEntryAndOpeningSignal) {
  StorageModel m;
  m.applyWorldEntry(j(R"({"storage":[1,2]})"));  // not an object: nothing
  EXPECT_FALSE(m.hasData);
  m.applyWorldEntry(j(R"({"storage":{"items":[{"slot":2}]},"openStorage":true,"result":"applied"})"));
  EXPECT_TRUE(m.hasData);
  EXPECT_FALSE(m.takeOpened());  // the opening flags of world entry are not passed on

  m.apply(j(R"({"storage":{"items":[]},"openStorage":true,"result":"refused"})"));
  EXPECT_FALSE(m.takeOpened());
  m.apply(j(R"({"storage":{"items":[]},"openStorage":true,"result":"applied"})"));
  EXPECT_TRUE(m.takeOpened());
  EXPECT_FALSE(m.takeOpened());
}

TEST(StorageModel, FreeSlotsAndWithdrawTarget) {
  GameCatalog catalog;
  CatalogPack pack;
  pack.items = {{10, "ITEM_POTION", {3, 3, 1, 1}, 50}, {20, "ITEM_SWORD", {3, 1, 6, 1}, 1}};
  ASSERT_TRUE(takePack(catalog, pack));

  InventoryModel bag;
  bag.catalog = &catalog;
  ASSERT_TRUE(bag.apply(j(R"({"items":[
      {"slot":13,"refItemId":10,"codeName":"ITEM_POTION","quantity":41,"maxStack":50},
      {"slot":14,"refItemId":10,"codeName":"ITEM_POTION","quantity":40,"maxStack":50}]})")));

  StorageModel storage;
  storage.apply(j(R"({"storage":{"items":[
      {"slot":0,"refItemId":10,"codeName":"ITEM_POTION","quantity":10,"maxStack":50},
      {"slot":1,"refItemId":20,"codeName":"ITEM_SWORD","quantity":1,"maxStack":1}]}})"));
  EXPECT_EQ(storage.firstFreeSlot(), 2);
  EXPECT_EQ(storage.itemCount(), 2);

  EXPECT_EQ(storage.withdrawTargetSlot(bag, 0), 14);  // 13 has 9 places, 14 has 10
  EXPECT_EQ(storage.withdrawTargetSlot(bag, 1), 15);  // not stackable: first free
  EXPECT_EQ(storage.withdrawTargetSlot(bag, 5), -1);  // nothing stored there

  // A catalog record of another kind (second type id not 3) never stacks.
  ItemInfo sword = *catalog.itemById(20);
  EXPECT_FALSE(canStackOnto(*storage.atSlot(0), *bag.atSlot(14), &sword));
  EXPECT_TRUE(canStackOnto(*storage.atSlot(0), *bag.atSlot(13), nullptr, 9u));
  EXPECT_FALSE(canStackOnto(*storage.atSlot(0), *storage.atSlot(0), nullptr, 1u));  // the same record
}

TEST(StorageModel, StackKeysAndPages) {
  ItemStack a;
  a.codeName = "ITEM_ARROW";
  a.maxStack = 250;
  a.quantity = 10;
  ItemStack b = a;
  EXPECT_TRUE(canStackInto(a, b, 240));
  EXPECT_FALSE(canStackInto(a, b, 241));
  ItemStack optioned = b;
  optioned.magicOptions.push_back({});
  ItemStack single = b;
  single.maxStack = 1;
  ItemStack nameless = b;
  nameless.codeName.clear();
  ItemStack otherData = b;
  otherData.data = 2;
  for (const ItemStack* other : {&optioned, &single, &nameless, &otherData}) {
    EXPECT_FALSE(canStackInto(a, *other, 1));
  }

  struct Case {
    int slots, pages;
  };
  for (const Case c : {Case{0, 1}, {1, 1}, {30, 1}, {31, 2}, {150, 5}, {-5, 1}}) {
    EXPECT_EQ(monthsForDays(c.slots), c.pages) << c.slots;
  }
}

class ShopModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CatalogPack pack;
    pack.items = {{10, "ITEM_CH_SWORD", {3, 1, 6, 1}, 1, 1000},
                  {20, "ITEM_HP_POTION", {3, 3, 1, 1}, 50, 100},
                  {30, "ITEM_ETC_TRADE_SILK", {3, 3, 9, 1}, 10, 1000},
                  {40, "ITEM_DEAR", {3, 3, 1, 2}, 1, 4294967295u}};
    pack.shops = {{7, 0, 3}, {8, 3, 1}};
    pack.tabs = {{1, 11, 0, 4}, {2, 12, 4, 1}, {3, 11, 5, 1}, {4, 13, 6, 1}};
    pack.entries = {{10, "PACKAGE_SWORD", 1000, 1, 0, 2}, {20, "PACKAGE_POTION", 100, 1, 0, 2},
                    {30, "PACKAGE_SILK", 1000, 1, 0, 2},  {40, "PACKAGE_DEAR", 4294967295u, 1, 0, 2},
                    {20, "PACKAGE_HONOR", 100, 1, 0, 2},  {10, "", 5, 1, 0, 2},
                    {10, "PACKAGE_W", 5, 1, 0, 0}};
    ASSERT_TRUE(takePack(catalog, pack));
    parsePackageCurrency(
        "PACKAGE_HONOR\thonor\t77\t3\r\nPACKAGE_SWORD\tgold\t5\t1\nPACKAGE_POTION\tcoin\t0\t1\n", currency);
    shop.catalog = &catalog;
    shop.currencyTable = &currency;
    shop.openShop(55, 7);
  }

  GameCatalog catalog;
  PackageCurrencyTable currency;
  ShopModel shop;
};

TEST_F(ShopModelTest, OpensWithTabsAndGroups) {
  EXPECT_TRUE(shop.open);
  ASSERT_EQ(shop.tabs.size(), 3u);
  EXPECT_EQ(shop.groups, (std::vector<uint32_t>{11, 12}));
  EXPECT_EQ(shop.visibleEntries(), (std::vector<int>{0, 1, 2}));
  shop.selectGroup(1);
  EXPECT_EQ(shop.visibleEntries(), (std::vector<int>{1}));
  EXPECT_EQ(shop.selectedTab, 1);
  shop.selectGroup(9);
  EXPECT_EQ(shop.selectedGroup, -1);
  EXPECT_EQ(shop.selectedTab, 0);

  // Tabs of women's goods only: none for 'm', all for 'w'.
  shop.sexLetter = 'm';
  shop.openShop(55, 8);
  EXPECT_TRUE(shop.tabs.empty());
  shop.sexLetter = 'w';
  shop.openShop(55, 8);
  EXPECT_EQ(shop.tabs.size(), 1u);
}

TEST_F(ShopModelTest, PricesWithTaxCapAndCurrency) {
  struct Case {
    int tax;
    std::vector<uint32_t> prices;
  };
  // Sword, potion, trade goods (never taxed), the dearest item (capped).
  for (const Case& c : {Case{0, {1000, 100, 1000, 4294967295u}}, Case{10, {1100, 110, 1000, 4294967295u}},
                        Case{1, {1010, 101, 1000, 4294967295u}}}) {
    shop.setTaxPercent(c.tax);
    std::vector<uint32_t> prices;
    for (const ShopEntry& e : shop.tabItems(0)) prices.push_back(e.price);
    EXPECT_EQ(prices, c.prices) << c.tax;
  }
  // The currency table's price holds whatever the tax; only honor and coin
  // lines with a price count.
  const std::vector<ShopEntry> honor = shop.tabItems(1);
  ASSERT_EQ(honor.size(), 1u);
  EXPECT_EQ(honor[0].price, 77u);
  EXPECT_EQ(honor[0].currency, 1);
  EXPECT_EQ(honor[0].currencyExtra, 3u);
  EXPECT_EQ(currency.size(), 1u);
  EXPECT_TRUE(shop.tabItems(5).empty());

  ItemInfo sword = *catalog.itemById(10);
  shop.setTaxPercent(10);
  EXPECT_EQ(shop.sellPrice(sword), 900u);
  shop.setTaxPercent(-4);
  EXPECT_EQ(shop.taxPercent, 0);
  EXPECT_EQ(shop.sellPrice(sword), 1000u);
  shop.setTaxPercent(250);  // never wraps below nothing
  EXPECT_EQ(shop.sellPrice(sword), 0u);
}

TEST_F(ShopModelTest, SelectionQuantityAndAffordability) {
  EXPECT_FALSE(shop.canAfford(1000000));  // nothing selected
  shop.selectEntry(1);                    // the potion, stack 50
  EXPECT_EQ(shop.maxQuantity, 50);
  struct Case {
    int asked, quantity;
  };
  for (const Case c : {Case{0, 1}, {500, 50}, {3, 3}}) {
    const int counter = shop.changeCounter;
    shop.setQuantity(c.asked);
    EXPECT_EQ(shop.quantity, c.quantity);
    EXPECT_EQ(shop.changeCounter, counter + 1);
  }
  EXPECT_EQ(shop.totalPrice(), 300);
  EXPECT_FALSE(shop.canAfford(299));
  EXPECT_TRUE(shop.canAfford(300));

  const int counter = shop.changeCounter;
  shop.selectTab(0);  // already selected
  EXPECT_EQ(shop.changeCounter, counter);
  shop.selectTab(1);
  shop.selectEntry(0);  // honor-priced
  EXPECT_TRUE(shop.canAfford(0));
  shop.selectEntry(9);  // outside the tab
  EXPECT_EQ(shop.maxQuantity, 1);
  EXPECT_TRUE(shop.canAfford(0));
  EXPECT_EQ(shop.totalPrice(), 0);
}

TEST_F(ShopModelTest, Requests) {
  EXPECT_FALSE(shop.buyIntent());  // no entry
  shop.selectEntry(1);
  shop.setQuantity(4);
  std::optional<Intent> buy = shop.buyIntent();
  ASSERT_TRUE(buy);
  EXPECT_EQ(buy->code, intents::code::BuyItemIntent);
  EXPECT_NE(buy->json.find(R"("packageCode":"PACKAGE_POTION")"), std::string::npos) << buy->json;
  EXPECT_NE(buy->json.find(R"("quantity":4)"), std::string::npos) << buy->json;

  ItemStack stack;
  stack.slot = 20;
  stack.quantity = 5;
  std::optional<Intent> sell = shop.sellIntent(stack, 99);
  ASSERT_TRUE(sell);
  EXPECT_NE(sell->json.find(R"("quantity":5)"), std::string::npos) << sell->json;
  EXPECT_FALSE(shop.sellIntent(stack, 0));
  stack.slot = 12;
  EXPECT_FALSE(shop.sellIntent(stack, 1));

  EXPECT_FALSE(shop.repairIntent(20));
  EXPECT_FALSE(shop.repairAllIntent());
  shop.repairAvailable = true;
  ASSERT_TRUE(shop.repairIntent(20));
  ASSERT_TRUE(shop.repairAllIntent());
  EXPECT_EQ(shop.repairAllIntent()->json.find("slot"), std::string::npos);
  ASSERT_TRUE(shop.buybackIntent(2));

  // An entry without a package code buys nothing.
  shop.selectTab(2);
  shop.selectEntry(0);
  EXPECT_FALSE(shop.buyIntent());

  shop.clear();
  EXPECT_FALSE(shop.open);
  EXPECT_FALSE(shop.buybackIntent(2));
  EXPECT_FALSE(shop.repairAllIntent());
}

TEST_F(ShopModelTest, BuybackList) {
  shop.applyBuyback(j(R"({"items":[{"slot":0,"codeName":"A","price":5},{"codeName":"no slot","price":1},
      {"slot":1,"codeName":"B","price":-3},{"slot":2,"codeName":"C"}]})"));
  ASSERT_EQ(shop.buyback.size(), 3u);
  EXPECT_EQ(shop.buyback[0].price, 5u);
  EXPECT_EQ(shop.buyback[1].price, 0u);
  EXPECT_EQ(shop.buyback[2].price, 0u);
  const std::vector<const BuybackEntry*> recent = shop.recentBuyback(2);
  ASSERT_EQ(recent.size(), 2u);
  EXPECT_EQ(recent[0]->item.codeName, "C");
  EXPECT_EQ(recent[1]->item.codeName, "B");

  const int counter = shop.changeCounter;
  shop.applyBuyback(j("{}"));
  EXPECT_TRUE(shop.buyback.empty());
  EXPECT_EQ(shop.changeCounter, counter + 1);
}

TEST(GameDataText, IsoTimesAnyLocale) {
  struct Case {
    const char* text;
    double ms;
  };
  for (const Case c : {Case{"1970-01-02T00:00:01.5", 86401500}, {"2000-03-01T12:30:00Z", 951913800000},
                       {"1969-12-31T23:59:59", -1000}, {"2024-01-02", -1}, {"", -1}, {"soon", -1}}) {
    EXPECT_DOUBLE_EQ(parseIsoTime(c.text), c.ms) << c.text;
  }
}

TEST(ShopOpener, SexLetterAndTradeGoods) {
  struct Case {
    uint64_t refCharId;
    char letter;
  };
  for (const Case c : {Case{1907, 'm'}, {1919, 'm'}, {1920, 'w'}, {1932, 'w'}, {1933, 'm'}, {14887, 'm'},
                       {14888, 'w'}, {14900, 'w'}, {14901, 'm'}, {0, 'm'}}) {
    EXPECT_EQ(sexLetterForRefCharId(c.refCharId), c.letter) << c.refCharId;
  }
  EXPECT_TRUE(isTradeGoodsCode("ITEM_ETC_TRADE_SILK"));
  EXPECT_FALSE(isTradeGoodsCode("ITEM_ETC_TRADE"));
  EXPECT_FALSE(isTradeGoodsCode("item_etc_trade_silk"));
}
