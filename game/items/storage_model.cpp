#include "game/items/storage_model.h"

#include <algorithm>
#include <utility>

#include "core/text.h"
#include "game/intents/messages.h"
#include "game/npc_services.h"
#include "game/text/formatting.h"

namespace vantrel::game {

namespace proto = net::proto;
using net::Json;

bool StorageModel::apply(const Json& message) {
  if (message.type != Json::Type::Object) return false;
  bool sizeChanged = false;
  if (const Json* size = message.find("storageSize"); size && size->isNumber()) {
    const int32_t value = saturatingCast<int32_t>(size->asDouble());
    if (value > storageSize) {
      storageSize = value;
      sizeChanged = true;
    }
  }
  const Json* storage = message.find("storage");
  if (!storage || storage->type != Json::Type::Object) {
    if (sizeChanged) ++changeCounter;
    return sizeChanged;
  }
  int32_t newSize = storageSize;
  if (const Json* size = storage->find("size"); size && size->isNumber()) {
    newSize = saturatingCast<int32_t>(size->asDouble());
  }
  const Json* changed = storage->find("changedSlots");
  if (changed && changed->type == Json::Type::Array && hasData && newSize == storageSize) {
    for (const Json& slot : changed->arrayValue) {
      if (slot.isNumber()) items.erase(saturatingCast<int32_t>(slot.asDouble()));
    }
  } else {
    items.clear();
  }
  storageSize = newSize;
  if (const Json* text = storage->find("gold"); text && text->type == Json::Type::String) {
    gold = parseUint64(text->stringValue);
  }
  if (const Json* list = storage->find("items"); list && list->type == Json::Type::Array) {
    for (const Json& element : list->arrayValue) {
      ItemStack item = readItemStack(element, true);
      if (item.slot >= 0 && item.slot < storageSize) items[item.slot] = std::move(item);
    }
  }
  hasData = true;
  const Json* open = message.find("openStorage");
  const Json* result = message.find("result");
  if (open && open->type == Json::Type::Bool && open->boolValue && result && result->type == Json::Type::String &&
      result->stringValue == "applied") {
    opened = true;
  }
  ++changeCounter;
  return true;
}

void StorageModel::applyWorldEntry(const Json& message) {
  const Json* storage = message.type == Json::Type::Object ? message.find("storage") : nullptr;
  if (!storage || storage->type != Json::Type::Object) return;
  Json wrapped = Json::object();
  wrapped.set("storage", *storage);
  apply(wrapped);
}

void StorageModel::reset() {
  items.clear();
  storageSize = kDefaultSize;
  gold = 0;
  hasData = false;
  opened = false;
  ++changeCounter;
}

const ItemStack* StorageModel::atSlot(int slot) const {
  auto it = items.find(slot);
  return it == items.end() ? nullptr : &it->second;
}

int StorageModel::firstFreeSlot() const {
  // Walks the held slots in order: O(items), whatever the size.
  int candidate = 0;
  for (auto it = items.lower_bound(0); it != items.end() && it->first == candidate; ++it) ++candidate;
  return candidate < storageSize ? candidate : -1;
}

bool StorageModel::takeOpened() { return std::exchange(opened, false); }

int StorageModel::withdrawTargetSlot(const InventoryModel& inventory, int storageSlot) const {
  const ItemStack* stored = atSlot(storageSlot);
  if (!stored) return -1;
  if (stored->maxStack > 1) {
    const std::optional<ItemInfo> info = itemInfoFor(inventory, *stored);
    for (const ItemStack& held : inventory.items) {
      if (held.slot < InventoryModel::kFirstBagSlot || held.slot >= inventory.inventorySize) continue;
      if (canStackOnto(*stored, held, info ? &*info : nullptr)) return held.slot;
    }
  }
  return inventory.firstFreeSlot();
}

bool canStackOnto(const ItemStack& from, const ItemStack& onto, const ItemInfo* info, std::optional<unsigned> quantity) {
  if (info && info->typeIds[1] != 3) return false;
  const unsigned count = quantity ? *quantity : static_cast<unsigned>(std::max(from.quantity, 0));
  return canStackInto(from, onto, count);
}

bool npcOffersStorage(const std::string& npcCode) { return npcOffersService(npcCode, 3); }

int monthsForDays(int n) { return n > 0 ? std::max(1, (n + 29) / 30) : 1; }

void appendNullStorageSlot(std::string& json) {
  if (json.empty() || json.back() != '}') return;
  json.insert(json.size() - 1, json.size() <= 2 ? "\"storageSlot\":null" : ",\"storageSlot\":null");
}

namespace {

Intent transfer(const char* direction, int inventorySlot, std::optional<int> storageSlot) {
  proto::StorageTransferIntent record;
  record.operationId = makeUuid();
  record.direction = direction;
  record.inventorySlot = inventorySlot;
  record.storageSlot = storageSlot;
  Intent intent = intents::makeIntent<intents::code::StorageTransferIntent>(record);
  if (!record.storageSlot) appendNullStorageSlot(intent.json);
  return intent;
}

}  // namespace

Intent StorageModel::depositIntent(int inventorySlot, int storageSlot) {
  return transfer("deposit", inventorySlot, storageSlot >= 0 ? std::optional<int>(storageSlot) : std::nullopt);
}

Intent StorageModel::withdrawIntent(int storageSlot, int inventorySlot) {
  return transfer("withdraw", inventorySlot, storageSlot);
}

Intent StorageModel::sortIntent() { return transfer("sort", 0, std::nullopt); }

Intent StorageModel::goldIntent(bool deposit, uint64_t amount) {
  proto::StorageGoldIntent record;
  record.operationId = makeUuid();
  record.direction = deposit ? "deposit" : "withdraw";
  record.amount = decimalText(amount);
  return intents::makeIntent<intents::code::StorageGoldIntent>(record);
}

}  // namespace vantrel::game
