// Fuzz target: the item-use sound cues. The first byte picks the message
// (even: InventoryChanged, odd: DurabilityChanged), the rest is its JSON.
// fuzz-links: vantrel_app
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/world/world_entry_rules.h"
#include "game/items/inventory_model.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static vantrel::game::InventoryModel inventory = [] {
    vantrel::game::InventoryModel model;
    vantrel::game::ItemStack weapon;
    weapon.slot = 6;
    weapon.data = 0.0;
    vantrel::game::ItemStack shield;
    shield.slot = 7;
    shield.data = 12.0;
    model.items = {weapon, shield};
    model.slotIndex = {{6, 0}, {7, 1}};
    return model;
  }();
  vantrel_app::SoundFeed feed;
  size_t cues = 0;
  feed.cue = [&](const std::string&, const std::string&) { ++cues; };
  feed.playerCue = [&](const std::string&, const std::string&) { ++cues; };
  feed.inventory = [] { return &inventory; };
  feed.noteDropSent("drop-1");
  const int opcode = (data[0] & 1) ? 0x8081 : 0x8031;
  feed.onServerMessage(opcode, std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
  if (cues > 2) std::abort();
  return 0;
}
