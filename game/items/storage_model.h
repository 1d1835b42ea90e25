// The character's storage at the storage NPCs: stored items by slot, the number
// of slots and the gold kept there, and the requests that move items and gold
// between the bag and the storage. Fed by WorldEntered and InventoryChanged.
// Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "core/json.h"
#include "game/data/catalog.h"
#include "game/intents/intent.h"
#include "game/items/inventory_model.h"
#include "game/items/item_stack.h"

namespace vantrel::game {

class StorageModel {
 public:
  static constexpr int32_t kDefaultSize = 150;

  std::map<int32_t, ItemStack> items;
  int32_t storageSize = kDefaultSize;
  uint64_t gold = 0;
  bool hasData = false;  // a storage list arrived since the last reset
  bool opened = false;   // the last storage message was an accepted opening
  int32_t changeCounter = 0;

  // A message that may carry "storageSize" and a "storage" object; true when
  // something changed. An update naming "changedSlots" is partial when the
  // model already holds a list of the same size.
  bool apply(const net::Json& message);
  void applyWorldEntry(const net::Json& message);
  void reset();

  const ItemStack* atSlot(int slot) const;
  int firstFreeSlot() const;
  int itemCount() const { return static_cast<int>(items.size()); }
  // Returns `opened` and clears it: the UI opens the storage window once.
  bool takeOpened();
  // The bag slot a withdrawn item would go to: a bag stack it can join, else
  // the first free bag slot; -1 when none or nothing is stored at the slot.
  int withdrawTargetSlot(const InventoryModel& inventory, int storageSlot) const;

  // StorageTransferIntent "deposit"; a negative storage slot asks the server to
  // place the item, sent as "storageSlot":null.
  static Intent depositIntent(int inventorySlot, int storageSlot);
  static Intent withdrawIntent(int storageSlot, int inventorySlot);
  // StorageTransferIntent "sort": inventory slot 0, "storageSlot":null.
  static Intent sortIntent();
  // StorageGoldIntent; the amount travels as decimal text with every digit.
  static Intent goldIntent(bool deposit, uint64_t amount);
};

// Whether `from` (or `quantity` of it) can be added to the stack `onto`; an
// item whose catalog record is given must be of the stackable kind (second
// type id 3).
bool canStackOnto(const ItemStack& from, const ItemStack& onto, const ItemInfo* info,
                  std::optional<unsigned> quantity = std::nullopt);

// Whether the NPC's menu offers storage (service 3).
bool npcOffersStorage(const std::string& npcCode);

// Pages of 30 storage slots for `n` slots: (n + 29) / 30, at least 1.
int monthsForDays(int n);

// Appends "storageSlot":null as the last member of an encoded object, so that
// automatic placement is on the wire. Texts that are not an object stay as they are.
void appendNullStorageSlot(std::string& json);

}  // namespace vantrel::game
