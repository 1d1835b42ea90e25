// Fuzz target: the names pack (VNM1) and the icon atlas (VIA1) over one input.
// fuzz-links: vantrel_game
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "game/data/packs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto copy = std::shared_ptr<uint8_t[]>(new uint8_t[size ? size : 1]);
  if (size) std::memcpy(copy.get(), data, size);
  vantrel::game::NameTable names;
  if (names.take(copy, copy.get(), size)) {
    size_t total = 0;
    for (uint32_t i = 0; i < names.count() && i < 256; ++i) total += names.text(i).size();
    if (total > size) __builtin_trap();
  }
  vantrel::game::IconAtlas atlas;
  if (atlas.take(copy, copy.get(), size)) {
    const size_t perIcon = size_t(atlas.iconSize() / 4) * (atlas.iconSize() / 4) * 16;
    for (uint32_t i = 0; i < atlas.count() && i < 64; ++i) {
      const uint8_t* blocks = atlas.iconBlocks(int(i));
      if (!blocks || blocks + perIcon > copy.get() + size) __builtin_trap();
      volatile uint8_t last = blocks[perIcon - 1];
      (void)last;
    }
  }
  return 0;
}
