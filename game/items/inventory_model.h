// What the character carries: equipment (slots 0-12) and bag items (13 up to
// inventorySize - 1) by slot, the five avatar slots, the gold and the
// inventory size. Item lists arrive whole or as a delta against a versioned
// list; the last whole list is kept as JSON so that a delta can be merged
// into a whole list first. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json.h"
#include "game/data/catalog.h"
#include "game/items/item_stack.h"

namespace vantrel::game {

struct ItemsDeltaCache {
  double version = -1;  // -1 after a reset; NaN after a delta without a version
  std::vector<net::Json> items;
};

class InventoryModel {
 public:
  static constexpr int32_t kDefaultSize = 109;
  static constexpr int32_t kFirstBagSlot = 13;
  static constexpr int32_t kJobSuitSlot = 8;  // the triple-job suit's equipment slot
  // A size the server sends is clamped to this: far above any real bag, low
  // enough that a walk over the slots stays cheap.
  static constexpr int32_t kMaxSize = 4096;

  const GameCatalog* catalog = nullptr;
  ItemsDeltaCache deltaCache;
  std::vector<ItemStack> items;  // ordered by slot
  std::map<int32_t, size_t> slotIndex;
  std::array<std::optional<ItemStack>, 5> avatars;
  uint64_t gold = 0;
  int32_t inventorySize = kDefaultSize;
  int32_t changeCounter = 0;
  std::string result;
  std::string operationId;

  bool apply(const net::Json& message);
  void applyWorldEntry(const net::Json& message);
  bool applyCharacter(const net::Json& character);
  bool applyDurability(const net::Json& message);
  void reset();

  const ItemStack* atSlot(int slot) const;
  const ItemStack* avatarAt(int index) const;
  // The carried stack with that code and the highest optLevel, bag slots (13
  // and up) searched before the equipment slots (0-12), the first found on
  // ties; null for an empty code or none carried.
  const ItemStack* bestItemByCode(std::string_view code) const;
  int firstFreeSlot() const;
  int equipSlotFor(const ItemStack& stack) const;
  bool isEquippable(const ItemStack& stack) const;
  bool isAvatarItem(const ItemStack& stack) const;

  // Turns an items delta into a whole list against the cache (or returns the
  // message unchanged when it is no delta or does not match the cache).
  net::Json mergeItemsDelta(const net::Json& message);

 private:
  void applyItems(const net::Json& array);
  void applyAvatar(const net::Json& message);
  // Reads a gold text; false (gold kept, one log line) when it is empty, not
  // wholly decimal or beyond 64 bits.
  bool readGoldText(const std::string& text, uint64_t& out) const;
};

// The catalog record of a stack: by refItemId, else by its code name.
std::optional<ItemInfo> itemInfoFor(const InventoryModel& inventory, const ItemStack& stack);

}  // namespace vantrel::game
