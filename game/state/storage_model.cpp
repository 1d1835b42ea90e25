#include "game/state/storage_model.h"

#include "game/data/operation_id.h"
#include "game/intents/messages.h"

namespace vantrel::game {

namespace proto = net::proto;

const ItemStack* StorageModel::atSlot(int slot) const {
  for (const ItemStack& item : items) {
    if (item.slot == slot) return &item;
  }
  return nullptr;
}

void StorageModel::reset() {
  items.clear();
  storageSize = kDefaultStorageSize;
  gold = 0;
  hasData = false;
  opened = false;
  ++changeCounter;
}

void appendNullStorageSlot(std::string& json) {
  if (json.size() < 2 || json.back() != '}') return;
  json.insert(json.size() - 1, json == "{}" ? "\"storageSlot\":null" : ",\"storageSlot\":null");
}

namespace {

Intent transfer(const char* direction, int inventorySlot, int storageSlot) {
  proto::StorageTransferIntent record;
  record.operationId = makeUuid();
  record.direction = direction;
  record.inventorySlot = inventorySlot;
  if (storageSlot >= 0) record.storageSlot = storageSlot;
  Intent intent = intents::makeIntent<intents::code::StorageTransferIntent>(record);
  if (!record.storageSlot) appendNullStorageSlot(intent.json);
  return intent;
}

}  // namespace

Intent StorageModel::depositIntent(int inventorySlot, int storageSlot) {
  return transfer("deposit", inventorySlot, storageSlot);
}

Intent StorageModel::withdrawIntent(int storageSlot, int inventorySlot) {
  return transfer("withdraw", inventorySlot, storageSlot);
}

Intent StorageModel::sortIntent() { return transfer("sort", 0, -1); }

Intent StorageModel::goldIntent(bool deposit, uint64_t amount) {
  proto::StorageGoldIntent record;
  record.operationId = makeUuid();
  record.direction = deposit ? "deposit" : "withdraw";
  record.amount = decimalText(amount);
  return intents::makeIntent<intents::code::StorageGoldIntent>(record);
}

}  // namespace vantrel::game
