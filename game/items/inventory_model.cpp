#include "game/items/inventory_model.h"

#include <algorithm>
#include <cmath>

#include "core/log.h"
#include "core/text.h"
#include "game/text/formatting.h"

namespace vantrel::game {

using net::Json;

namespace {

// A slot compared as an optional number: {false, 0} when not numeric.
std::pair<bool, double> slotKey(const Json* value) {
  if (value && value->isNumber()) return {true, value->asDouble()};
  return {false, 0};
}
std::pair<bool, double> slotOf(const Json& item) { return slotKey(item.find("slot")); }

int32_t clampSize(double size, int32_t floor) {
  return std::clamp(saturatingCast<int32_t>(size), floor, InventoryModel::kMaxSize);
}

}  // namespace

bool InventoryModel::readGoldText(const std::string& text, uint64_t& out) const {
  if (readDecimalUint64(text, out)) return true;
  logPrint(kLogWarn, "game", "gold text \"%s\" is not a decimal amount: gold kept",
           std::string(utf8Cut(text, 40)).c_str());
  return false;
}

Json InventoryModel::mergeItemsDelta(const Json& message) {
  if (message.type != Json::Type::Object) return message;
  if (const Json* list = message.find("items"); list && list->type == Json::Type::Array) {
    if (const Json* version = message.find("itemsVersion"); version && version->isNumber()) {
      deltaCache.version = version->asDouble();
      deltaCache.items = list->arrayValue;
    }
    return message;
  }
  const Json* delta = message.find("itemsDelta");
  if (!delta || delta->type != Json::Type::Object) return message;
  const Json* base = delta->find("base");
  if (!base || !base->isNumber() || base->asDouble() != deltaCache.version) return message;

  if (const Json* removed = delta->find("removed"); removed && removed->type == Json::Type::Array) {
    std::erase_if(deltaCache.items, [removed](const Json& item) {
      const auto slot = slotOf(item);
      return std::any_of(removed->arrayValue.begin(), removed->arrayValue.end(),
                         [&slot](const Json& entry) { return slotKey(&entry) == slot; });
    });
  }
  if (const Json* upserts = delta->find("upserts"); upserts && upserts->type == Json::Type::Array) {
    for (const Json& entry : upserts->arrayValue) {
      const auto slot = slotOf(entry);
      auto it = std::find_if(deltaCache.items.begin(), deltaCache.items.end(),
                             [&slot](const Json& item) { return slotOf(item) == slot; });
      if (it != deltaCache.items.end()) {
        *it = entry;
      } else {
        deltaCache.items.push_back(entry);
      }
    }
  }
  const Json* version = delta->find("version");
  deltaCache.version = version && version->isNumber() ? version->asDouble() : NAN;
  Json merged = message;
  Json list = Json::array();
  list.arrayValue = deltaCache.items;
  merged.set("items", std::move(list));
  return merged;
}

void InventoryModel::applyItems(const Json& array) {
  items.clear();
  slotIndex.clear();
  for (const Json& element : array.arrayValue) {
    ItemStack item = readItemStack(element, true);
    if (item.slot >= 0) items.push_back(std::move(item));
  }
  std::stable_sort(items.begin(), items.end(), [](const ItemStack& a, const ItemStack& b) { return a.slot < b.slot; });
  for (size_t i = 0; i < items.size(); ++i) slotIndex[items[i].slot] = i;
}

void InventoryModel::applyAvatar(const Json& message) {
  const Json* avatar = message.find("avatar");
  if (!avatar || avatar->type != Json::Type::Array) return;
  for (auto& slot : avatars) slot.reset();
  for (const Json& element : avatar->arrayValue) {
    ItemStack item = readItemStack(element, true);
    if (item.slot >= 0 && item.slot <= 4) avatars[size_t(item.slot)] = std::move(item);
  }
}

bool InventoryModel::apply(const Json& original) {
  if (original.type != Json::Type::Object) return false;
  if (const Json* r = original.find("result"); r && r->type == Json::Type::String) result = r->stringValue;
  if (const Json* op = original.find("operationId"); op && op->type == Json::Type::String) {
    operationId = op->stringValue;
  }
  const Json message = mergeItemsDelta(original);
  bool changed = false;
  if (const Json* size = message.find("inventorySize"); size && size->isNumber()) {
    const int32_t wanted = clampSize(size->asDouble(), kFirstBagSlot);
    if (size->asDouble() > inventorySize && wanted > inventorySize) {
      inventorySize = wanted;
      changed = true;
    }
  }
  if (const Json* list = message.find("items"); list && list->type == Json::Type::Array) {
    applyItems(*list);
    changed = true;
  }
  if (const Json* text = message.find("gold"); text && text->type == Json::Type::String) {
    uint64_t value = 0;
    if (readGoldText(text->stringValue, value) && value != gold) {
      gold = value;
      changed = true;
    }
  }
  if (message.find("avatar")) {
    applyAvatar(message);
    ++changeCounter;
    return true;
  }
  if (changed) ++changeCounter;
  return changed;
}

void InventoryModel::applyWorldEntry(const Json& message) {
  if (message.type != Json::Type::Object) return;
  deltaCache = ItemsDeltaCache{};
  if (const Json* list = message.find("inventory"); list && list->type == Json::Type::Array) applyItems(*list);
  if (const Json* size = message.find("inventorySize"); size && size->isNumber()) {
    inventorySize = clampSize(size->asDouble(), kFirstBagSlot);
  }
  if (const Json* text = message.find("gold"); text && text->type == Json::Type::String) {
    uint64_t value = 0;
    if (readGoldText(text->stringValue, value)) gold = value;
  }
  applyAvatar(message);
  ++changeCounter;
}

bool InventoryModel::applyCharacter(const Json& character) {
  bool goldChanged = false;
  if (const Json* g = character.find("gold")) {
    uint64_t value = gold;
    bool read = false;
    if (g->type == Json::Type::String) {
      read = readGoldText(g->stringValue, value);
    } else if (g->isNumber()) {
      value = g->type == Json::Type::Int ? uint64_t(std::max<int64_t>(g->intValue, 0))
                                         : saturatingCast<uint64_t>(std::max(g->asDouble(), 0.0));
      read = true;
    }
    if (read && value != gold) {
      gold = value;
      goldChanged = true;
    }
  }
  if (const Json* size = character.find("inventorySize"); size && size->isNumber()) {
    const int32_t wanted = clampSize(size->asDouble(), kFirstBagSlot);
    if (size->asDouble() > inventorySize && wanted > inventorySize) {
      inventorySize = wanted;
      ++changeCounter;
      return true;
    }
  }
  if (goldChanged) ++changeCounter;
  return goldChanged;
}

bool InventoryModel::applyDurability(const Json& message) {
  const Json* slot = message.find("slot");
  const Json* remaining = message.find("remaining");
  if (!slot || !slot->isNumber() || !remaining || !remaining->isNumber()) return false;
  auto it = slotIndex.find(saturatingCast<int32_t>(slot->asDouble()));
  if (it == slotIndex.end()) return false;
  items[it->second].data = remaining->asDouble();
  ++changeCounter;
  return true;
}

void InventoryModel::reset() {
  deltaCache = ItemsDeltaCache{};
  items.clear();
  slotIndex.clear();
  for (auto& slot : avatars) slot.reset();
  inventorySize = kDefaultSize;
  gold = 0;
  result.clear();
  operationId.clear();
  ++changeCounter;
}

const ItemStack* InventoryModel::atSlot(int slot) const {
  auto it = slotIndex.find(slot);
  return it == slotIndex.end() ? nullptr : &items[it->second];
}

const ItemStack* InventoryModel::avatarAt(int index) const {
  if (index < 0 || index > 4 || !avatars[size_t(index)]) return nullptr;
  return &*avatars[size_t(index)];
}

const ItemStack* InventoryModel::bestItemByCode(std::string_view code) const {
  if (code.empty()) return nullptr;
  const ItemStack* best = nullptr;
  auto consider = [&](const ItemStack& stack) {
    if (stack.codeName == code && (best == nullptr || stack.optLevel > best->optLevel)) best = &stack;
  };
  for (const ItemStack& stack : items)
    if (stack.slot >= kFirstBagSlot) consider(stack);
  for (const ItemStack& stack : items)
    if (stack.slot >= 0 && stack.slot < kFirstBagSlot) consider(stack);
  return best;
}

int InventoryModel::firstFreeSlot() const {
  // A walk over the held slots, not over the size: O(items).
  int candidate = kFirstBagSlot;
  for (auto it = slotIndex.lower_bound(kFirstBagSlot); it != slotIndex.end() && it->first == candidate; ++it) {
    ++candidate;
  }
  return candidate < inventorySize ? candidate : -1;
}

std::optional<ItemInfo> itemInfoFor(const InventoryModel& inventory, const ItemStack& stack) {
  if (!inventory.catalog) return std::nullopt;
  if (auto info = inventory.catalog->itemById(stack.refItemId)) return info;
  if (!stack.codeName.empty()) return inventory.catalog->itemByCodeName(stack.codeName);
  return std::nullopt;
}

int InventoryModel::equipSlotFor(const ItemStack& stack) const {
  auto info = itemInfoFor(*this, stack);
  if (!info) return -1;
  const EquipSlots candidates = equipSlotsForTypeIds(info->typeIds.data());
  if (candidates.count == 0) return -1;
  for (int i = 0; i < candidates.count; ++i) {
    if (!atSlot(candidates.slots[i])) return candidates.slots[i];
  }
  return candidates.slots[0];
}

bool InventoryModel::isEquippable(const ItemStack& stack) const {
  auto info = itemInfoFor(*this, stack);
  return info && equipSlotsForTypeIds(info->typeIds.data()).count > 0;
}

bool InventoryModel::isAvatarItem(const ItemStack& stack) const {
  if (stack.typeIds) return avatarSlotForTypeIds(stack.typeIds->data()) >= 0;
  auto info = itemInfoFor(*this, stack);
  return info && avatarSlotForTypeIds(info->typeIds.data()) >= 0;
}

}  // namespace vantrel::game
