// The NPC shop the player has open: the NPC and shop, its tabs and their
// groups, the selected tab, entry and quantity, the NPC's tax, the buyback list
// of items recently sold to NPCs and whether the NPC repairs. The goods come
// from the catalog's shop tables; the server only sends the buyback list.
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/json.h"
#include "game/data/catalog.h"
#include "game/data/package_tables.h"
#include "game/intents/intent.h"
#include "game/items/item_stack.h"

namespace vantrel::game {

// One line of a shop tab: the catalog entry with its price after the currency
// or tax rule, and the item's catalog record.
struct ShopEntry : ShopCatalogEntry {
  std::optional<ItemInfo> info;
  uint8_t currency = 0;  // 0 gold, 1 honor, 2 coin
  uint32_t currencyExtra = 0;  // the currency table's count
};

struct BuybackEntry {
  int32_t slot = 0;
  ItemStack item;
  uint64_t price = 0;
};

class ShopModel {
 public:
  char sexLetter = 0;  // 'm' or 'w'; 0 shows every tab
  const GameCatalog* catalog = nullptr;
  const PackageCurrencyTable* currencyTable = nullptr;
  bool open = false;
  int32_t npcEntityId = 0;
  int32_t shopKey = 0;
  int32_t changeCounter = 0;
  std::vector<ShopTab> tabs;
  std::vector<uint32_t> groups;
  int32_t selectedGroup = -1;
  int32_t selectedTab = 0;
  int32_t selectedEntry = -1;
  int32_t quantity = 1;
  int32_t maxQuantity = 1;
  int32_t taxPercent = 0;
  std::vector<BuybackEntry> buyback;  // oldest first
  bool repairAvailable = false;
  bool repairMode = false;

  void openShop(int npcEntityId, int shopKey);
  // Closes the shop; groups, buyback and the NPC stay.
  void clear();
  void reset();

  std::vector<ShopEntry> tabItems(int tab) const;
  std::vector<int> visibleEntries() const;
  void selectGroup(int group);
  void selectTab(int tab);
  void selectEntry(int entry);
  void setQuantity(int n);
  void setTaxPercent(int percent);

  int64_t totalPrice() const;
  bool canAfford(uint64_t gold) const;
  uint64_t sellPrice(const ItemInfo& info) const;

  void applyBuyback(const net::Json& message);
  void clearBuyback();
  std::vector<const BuybackEntry*> recentBuyback(size_t n) const;

  std::optional<Intent> buyIntent() const;
  std::optional<Intent> sellIntent(const ItemStack& stack, unsigned quantity) const;
  std::optional<Intent> buybackIntent(int slot) const;
  std::optional<Intent> repairAllIntent() const;
  std::optional<Intent> repairIntent(int slot) const;

 private:
  // The selected entry of the selected tab, when the index lies inside it.
  std::optional<ShopEntry> selected() const;
};

}  // namespace vantrel::game
