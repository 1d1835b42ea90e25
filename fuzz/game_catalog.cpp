// Fuzz target: the game catalog pack (VGC1) and every lookup over it.
// fuzz-links: vantrel_game
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "game/data/catalog.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A copy of exact size, so that any read past the pack is caught.
  auto copy = std::shared_ptr<uint8_t[]>(new uint8_t[size ? size : 1]);
  if (size) std::memcpy(copy.get(), data, size);
  vantrel::game::GameCatalog catalog;
  if (!catalog.take(copy, copy.get(), size)) return 0;
  const uint32_t items = catalog.itemCount() < 64 ? catalog.itemCount() : 64;
  for (uint32_t i = 0; i < items; ++i) {
    auto info = catalog.itemByIndex(i);
    if (!info) continue;  // unsorted rows may hide a record from the search
    auto byName = catalog.itemByCodeName(std::string(info->codeName));
    (void)byName;
    catalog.entry192ById(info->id);
    catalog.entry28ById(info->id);
  }
  for (uint32_t key = 0; key < 8; ++key) {
    for (const auto& tab : catalog.shopTabsFor(key, key % 2 ? 'w' : 'm')) {
      for (uint32_t e = 0; e < tab.entryCount && e < 64; ++e) catalog.shopEntry(tab.firstEntry + e);
    }
  }
  return 0;
}
