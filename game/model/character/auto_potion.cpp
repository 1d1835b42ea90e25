#include "game/model/character/auto_potion.h"

#include "game/intents/builders.h"
#include "game/intents/records.h"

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

}  // namespace vantrel::game
