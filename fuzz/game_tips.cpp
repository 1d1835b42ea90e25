// Fuzz target: the item tips pack (VIT1) and lookups of every listed id.
// fuzz-links: vantrel_game
#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/items/item_tips.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vantrel::game::ItemTipTable tips;
  if (!tips.loadBytes(std::vector<uint8_t>(data, data + size))) return 0;
  for (uint32_t i = 0; i < tips.count() && i < 256; ++i) {
    const uint8_t* entry = data + 8 + size_t(i) * 12;
    const uint32_t id =
        uint32_t(entry[0]) | uint32_t(entry[1]) << 8 | uint32_t(entry[2]) << 16 | uint32_t(entry[3]) << 24;
    if (auto tip = tips.find(id)) {
      volatile size_t n = tip->name.size() + tip->description.size() + tip->dk.size();
      (void)n;
    }
  }
  return 0;
}
