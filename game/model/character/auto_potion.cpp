#include "game/model/character/auto_potion.h"

#include "game/intents/builders.h"
#include "game/intents/records.h"
#include "game/items/inventory_model.h"

namespace vantrel::game {

std::array<AutoPotionEntry, 9> AutoPotionSettings::defaults() {
  return {{{false, 50, 1, 2, {}},
           {false, 50, 1, 3, {}},
           {false, 30, 1, 4, {}},
           {false, 0, 1, 5, {}},
           {false, 50, 1, 1, {}},
           {false, 50, 1, 1, {}},
           {false, 30, 1, 1, {}},
           {false, 0, 1, 1, {}},
           {false, 0, 1, 6, {}}}};
}

namespace {

net::proto::AutoPotionEntry record(const AutoPotionEntry& e) {
  net::proto::AutoPotionEntry out;
  out.enabled = e.enabled;
  out.threshold = e.threshold;
  out.page = e.page;
  out.slot = e.slot;
  if (!e.item.empty()) out.item = e.item;
  return out;
}

}  // namespace

std::string AutoPotionSettings::json() const {
  net::proto::AutoPotion out;
  out.hp = record(entries[0]);
  out.mp = record(entries[1]);
  out.vigor = record(entries[2]);
  out.pill = record(entries[3]);
  out.purification = record(entries[8]);
  out.petHp = record(entries[4]);
  out.mountHp = record(entries[5]);
  out.petHgp = record(entries[6]);
  out.petPill = record(entries[7]);
  return net::proto::toJsonText(out);
}

Intent AutoPotionSettings::quickSlotIntent(std::span<const QuickSlot> slots) const {
  return intents::quickSlotUpdate(slots, json());
}

bool autoPotionAccepts(int kind, const std::array<uint8_t, 4>& t) {
  if (t[0] != 3 || t[1] != 3) return false;
  const bool hp = t[2] == 1 && (t[3] == 1 || t[3] == 3);
  const bool mp = t[2] == 1 && (t[3] == 2 || t[3] == 3);
  const bool both = t[2] == 1 && t[3] == 3;
  const bool cures = t[2] == 2 && t[3] != 7;
  const bool purifies = t[2] == 2 && t[3] == 1;
  switch (kind) {
    case 0:
      return hp;
    case 1:
      return mp;
    case 2:
      return both;
    case 3:
      return cures;
    case 8:
      return purifies;
    default:
      return false;
  }
}

std::optional<std::array<uint8_t, 4>> petPotionTypeIds(int kind) {
  switch (kind) {
    case 4:
    case 5:
      return std::array<uint8_t, 4>{3, 3, 1, 4};
    case 6:
      return std::array<uint8_t, 4>{3, 3, 1, 9};
    case 7:
      return std::array<uint8_t, 4>{3, 3, 2, 7};
    default:
      return std::nullopt;
  }
}

namespace {

// Bag stacks (slots above 12) of a code: their count and the first one's catalog record.
int32_t bagCountOfCode(const InventoryModel& inventory, const std::string& code,
                       std::optional<ItemInfo>& info) {
  int64_t count = 0;
  for (const ItemStack& stack : inventory.items) {
    if (stack.slot <= 12 || stack.codeName != code) continue;
    if (!info) info = itemInfoFor(inventory, stack);
    count += std::max(stack.quantity, 1);
  }
  return static_cast<int32_t>(std::min<int64_t>(count, INT32_MAX));
}

}  // namespace

ResolvedPotion AutoPotionSettings::resolve(int kind, const InventoryModel& inventory,
                                           std::span<const QuickSlot> quickSlots) const {
  ResolvedPotion out;
  out.kind = kind;
  if (kind < 0 || size_t(kind) >= entries.size()) return out;
  const AutoPotionEntry& e = entries[size_t(kind)];
  out.enabled = e.enabled;
  out.threshold = e.threshold;
  out.page = e.page;
  out.slot = e.slot;
  out.item = e.item;
  auto serve = [&](const std::string& code) {
    if (code.empty()) return false;
    std::optional<ItemInfo> info;
    const int32_t count = bagCountOfCode(inventory, code, info);
    if (count <= 0 || !info || !autoPotionAccepts(kind, info->typeIds)) return false;
    out.resolved = true;
    out.code = code;
    out.count = count;
    out.icon = static_cast<int32_t>(info->iconIndex);
    return true;
  };
  if (serve(e.item)) {
    out.fromItem = true;
  } else {
    const int64_t cell = (int64_t(e.page) - 1) * 10 + (int64_t(e.slot) - 1);
    if (cell >= 0 && cell < int64_t(quickSlots.size())) serve(quickSlots[size_t(cell)].item);
  }
  out.ready = out.enabled && out.resolved;
  out.missing = out.enabled && !out.resolved;
  out.outOfStock = out.missing && !out.item.empty();
  return out;
}

}  // namespace vantrel::game
