// Fuzz target: a catalog overlay whose three buffers are cut from the input
// (two 16-bit lengths, then the catalog, names and icon bytes), bound by
// CatalogOverlay::parse and read through a base-numbered reader chain.
// fuzz-links: vantrel_game
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "game/data/catalog_overlay.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  size_t catalogSize = size_t(data[0]) | size_t(data[1]) << 8;
  size_t namesSize = size_t(data[2]) | size_t(data[3]) << 8;
  size_t at = 4;
  catalogSize = std::min(catalogSize, size - at);
  vantrel::game::CatalogOverlay overlay;
  overlay.catalogBytes.assign(data + at, data + at + catalogSize);
  at += catalogSize;
  namesSize = std::min(namesSize, size - at);
  overlay.nameBytes.assign(data + at, data + at + namesSize);
  at += namesSize;
  overlay.iconBytes.assign(data + at, data + size);
  overlay.baseNameCount = 3;
  overlay.baseIconCount = 2;
  if (!overlay.parse()) {
    if (overlay.catalog.hasData() || overlay.names.count() || overlay.icons.count()) __builtin_trap();
    return 0;
  }
  vantrel::game::NameTable base;
  base.extension = &overlay.names;
  base.extensionBase = overlay.baseNameCount;
  vantrel::game::IconAtlas baseIcons;
  baseIcons.next = &overlay.icons;
  baseIcons.nextBase = overlay.baseIconCount;
  const size_t perIcon = size_t(overlay.icons.iconSize() / 4) * (overlay.icons.iconSize() / 4) * 16;
  for (uint32_t i = 0; i < overlay.catalog.itemCount() && i < 64; ++i) {
    const auto item = overlay.catalog.itemByIndex(i);
    if (!item) continue;
    overlay.catalog.itemByCodeName(std::string(item->codeName));
    volatile size_t length = base.text(item->nameIndex).size();
    (void)length;
    if (const uint8_t* icon = baseIcons.iconBlocks(int(item->iconIndex))) {
      if (icon < overlay.iconBytes.data() || icon + perIcon > overlay.iconBytes.data() + overlay.iconBytes.size())
        __builtin_trap();
    }
  }
  // Parsing again binds the same buffers again.
  if (!overlay.parse()) __builtin_trap();
  return 0;
}
