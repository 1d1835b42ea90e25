// The storage's items by slot, its size and gold, and the storage requests.
#pragma once

#include <cstdint>
#include <vector>

#include "game/intents/intent.h"
#include "game/state/item_stack.h"

namespace vantrel::game {

inline constexpr int kDefaultStorageSize = 150;

class StorageModel {
 public:
  std::vector<ItemStack> items;
  int32_t storageSize = kDefaultStorageSize;
  uint64_t gold = 0;
  bool hasData = false;
  bool opened = false;
  int32_t changeCounter = 0;

  const ItemStack* atSlot(int slot) const;
  void reset();

  // StorageTransferIntent "deposit"; a negative storage slot asks the server to
  // place the item, sent as "storageSlot":null.
  static Intent depositIntent(int inventorySlot, int storageSlot);
  static Intent withdrawIntent(int storageSlot, int inventorySlot);
  // StorageTransferIntent "sort": inventory slot 0, "storageSlot":null.
  static Intent sortIntent();
  // StorageGoldIntent; the amount travels as decimal text with every digit.
  static Intent goldIntent(bool deposit, uint64_t amount);
};

// Appends "storageSlot":null as the last member of an encoded object, so that
// automatic placement is on the wire. Texts that are not an object stay as they are.
void appendNullStorageSlot(std::string& json);

}  // namespace vantrel::game
