#include "game/items/shop_model.h"

#include <algorithm>
#include <cmath>

#include "core/text.h"
#include "game/intents/builders.h"
#include "game/model/events/npc_services_model.h"

namespace vantrel::game {

using net::Json;

void ShopModel::openShop(int npc, int key) {
  open = true;
  taxPercent = 0;
  npcEntityId = npc;
  shopKey = key;
  tabs.clear();
  if (catalog) {
    tabs = sexLetter ? catalog->shopTabsFor(uint32_t(key), sexLetter) : catalog->shopTabs(uint32_t(key));
  }
  groups.clear();
  for (const ShopTab& tab : tabs) {
    if (std::find(groups.begin(), groups.end(), tab.groupNameIndex) == groups.end()) groups.push_back(tab.groupNameIndex);
  }
  selectedGroup = -1;
  selectedTab = 0;
  selectedEntry = -1;
  quantity = 1;
  ++changeCounter;
}

void ShopModel::clear() {
  open = false;
  tabs.clear();
  selectedEntry = -1;
  repairMode = false;
  ++changeCounter;
}

void ShopModel::reset() {
  open = false;
  npcEntityId = 0;
  shopKey = 0;
  tabs.clear();
  groups.clear();
  selectedGroup = -1;
  selectedTab = 0;
  selectedEntry = -1;
  quantity = 1;
  taxPercent = 0;
  buyback.clear();
  repairAvailable = false;
  repairMode = false;
  ++changeCounter;
}

std::vector<ShopEntry> ShopModel::tabItems(int tab) const {
  std::vector<ShopEntry> out;
  if (!catalog || tab < 0 || size_t(tab) >= tabs.size()) return out;
  const ShopTab& row = tabs[size_t(tab)];
  out.reserve(row.entryCount);
  for (uint32_t i = 0; i < row.entryCount; ++i) {
    const ShopCatalogEntry entry = catalog->shopEntry(row.firstEntry + i);
    ShopEntry line{entry};
    line.info = catalog->itemById(entry.itemId);
    const PackageCurrencyEntry* other =
        currencyTable ? findPackageEntry(*currencyTable, entry.packageCode) : nullptr;
    if (other) {
      line.price = other->price;
      line.currency = other->kind;
      line.currencyExtra = other->count;
    } else if (taxPercent > 0 && !(line.info && isTradeGoodsCode(line.info->codeName))) {
      const uint64_t taxed = uint64_t(entry.price) + uint64_t(entry.price) * uint64_t(taxPercent) / 100;
      line.price = uint32_t(std::min<uint64_t>(taxed, 4294967295u));
    }
    out.push_back(line);
  }
  return out;
}

std::vector<int> ShopModel::visibleEntries() const {
  std::vector<int> shown;
  const bool all = selectedGroup < 0 || size_t(selectedGroup) >= groups.size();
  for (size_t i = 0; i < tabs.size(); ++i) {
    if (all || tabs[i].groupNameIndex == groups[size_t(selectedGroup)]) shown.push_back(int(i));
  }
  return shown;
}

void ShopModel::selectGroup(int group) {
  selectedGroup = group < 0 || size_t(group) >= groups.size() ? -1 : group;
  const std::vector<int> shown = visibleEntries();
  selectedTab = shown.empty() ? 0 : shown.front();
  selectedEntry = -1;
  quantity = 1;
  ++changeCounter;
}

void ShopModel::selectTab(int tab) {
  if (tab < 0 || size_t(tab) >= tabs.size() || tab == selectedTab) return;
  selectedTab = tab;
  selectedEntry = -1;
  quantity = 1;
  ++changeCounter;
}

void ShopModel::selectEntry(int entry) {
  selectedEntry = entry;
  quantity = 1;
  maxQuantity = 1;
  if (catalog && selectedTab >= 0 && size_t(selectedTab) < tabs.size() && entry >= 0 &&
      uint32_t(entry) < tabs[size_t(selectedTab)].entryCount) {
    const ShopCatalogEntry row = catalog->shopEntry(tabs[size_t(selectedTab)].firstEntry + uint32_t(entry));
    if (std::optional<ItemInfo> info = catalog->itemById(row.itemId)) maxQuantity = std::max<int32_t>(info->maxStack, 1);
  }
  ++changeCounter;
}

void ShopModel::setQuantity(int n) {
  quantity = n > maxQuantity ? maxQuantity : n < 1 ? 1 : n;
  ++changeCounter;
}

void ShopModel::setTaxPercent(int percent) {
  percent = std::max(percent, 0);
  if (percent == taxPercent) return;
  taxPercent = percent;
  ++changeCounter;
}

std::optional<ShopEntry> ShopModel::selected() const {
  if (selectedEntry < 0) return std::nullopt;
  const std::vector<ShopEntry> lines = tabItems(selectedTab);
  if (size_t(selectedEntry) >= lines.size()) return std::nullopt;
  return lines[size_t(selectedEntry)];
}

int64_t ShopModel::totalPrice() const {
  const std::optional<ShopEntry> entry = selected();
  return entry ? int64_t(quantity) * int64_t(entry->price) : 0;
}

bool ShopModel::canAfford(uint64_t gold) const {
  if (!open || selectedEntry < 0) return false;
  const std::optional<ShopEntry> entry = selected();
  if (!entry || entry->currency != 0) return true;
  return uint64_t(std::max(quantity, 0)) * entry->price <= gold;
}

uint64_t ShopModel::sellPrice(const ItemInfo& info) const {
  const uint64_t price = info.price;
  if (taxPercent <= 0) return price;
  // A tax of 100 % or more leaves nothing rather than wrapping below zero.
  return taxPercent >= 100 ? 0 : price - price * uint64_t(taxPercent) / 100;
}

void ShopModel::applyBuyback(const Json& message) {
  buyback.clear();
  const Json* list = message.type == Json::Type::Object ? message.find("items") : nullptr;
  if (list && list->type == Json::Type::Array) {
    for (const Json& element : list->arrayValue) {
      ItemStack item = readItemStack(element, true);
      if (item.slot < 0) continue;
      const Json* price = element.find("price");
      const double value = price && price->isNumber() ? price->asDouble() : 0;
      BuybackEntry entry;
      entry.slot = item.slot;
      entry.item = std::move(item);
      entry.price = std::isnan(value) || value < 0 ? 0 : saturatingCast<uint64_t>(value);
      buyback.push_back(std::move(entry));
    }
  }
  ++changeCounter;
}

void ShopModel::clearBuyback() {
  buyback.clear();
  ++changeCounter;
}

std::vector<const BuybackEntry*> ShopModel::recentBuyback(size_t n) const {
  std::vector<const BuybackEntry*> out;
  for (auto it = buyback.rbegin(); it != buyback.rend() && out.size() < n; ++it) out.push_back(&*it);
  return out;
}

std::optional<Intent> ShopModel::buyIntent() const {
  if (!open) return std::nullopt;
  const std::optional<ShopEntry> entry = selected();
  if (!entry || entry->packageCode.empty()) return std::nullopt;
  return intents::buyItem(uint32_t(npcEntityId), std::string(entry->packageCode), quantity);
}

std::optional<Intent> ShopModel::sellIntent(const ItemStack& stack, unsigned count) const {
  if (!open || stack.slot <= 12 || count == 0) return std::nullopt;
  const int64_t sold = std::min<int64_t>(stack.quantity, count);
  return intents::sellItem(stack.slot, uint32_t(npcEntityId), int(sold));
}

std::optional<Intent> ShopModel::buybackIntent(int slot) const {
  if (!open) return std::nullopt;
  return intents::buyback(uint32_t(npcEntityId), slot);
}

std::optional<Intent> ShopModel::repairAllIntent() const {
  if (!open || !repairAvailable) return std::nullopt;
  return intents::repairItem(uint32_t(npcEntityId));
}

std::optional<Intent> ShopModel::repairIntent(int slot) const {
  if (!open || !repairAvailable) return std::nullopt;
  return intents::repairItem(uint32_t(npcEntityId), slot);
}

}  // namespace vantrel::game
