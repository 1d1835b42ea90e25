// Fuzz target: the names pack (VNM1) and the icon atlas (VIA1) over one input.
// fuzz-links: vantrel_game
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "game/data/packs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using vantrel::game::packU32;
  auto copy = std::shared_ptr<uint8_t[]>(new uint8_t[size ? size : 1]);
  if (size) std::memcpy(copy.get(), data, size);
  const uint8_t* begin = copy.get();
  vantrel::game::NameTable names;
  if (names.take(copy, begin, size)) {
    // Every name is the bytes between its offset and the next one, after the
    // offset table, and lies inside the pack. Offsets need not follow each
    // other: two entries may name the same bytes, so the names' lengths may
    // add up to more than the pack.
    const uint64_t textsAt = 8 + (uint64_t(names.count()) + 1) * 4;
    for (uint32_t i = 0; i < names.count() && i < 256; ++i) {
      const std::string_view text = names.text(i);
      const uint64_t start = textsAt + packU32(begin + 8 + uint64_t(i) * 4);
      const uint64_t end = textsAt + packU32(begin + 8 + (uint64_t(i) + 1) * 4);
      if (start < end && end <= size) {
        if (text.data() != reinterpret_cast<const char*>(begin + start) || text.size() != end - start)
          __builtin_trap();
      } else if (!text.empty()) {
        __builtin_trap();
      }
    }
    if (!names.text(names.count()).empty()) __builtin_trap();
  }
  vantrel::game::IconAtlas atlas;
  if (atlas.take(copy, begin, size)) {
    const size_t perIcon = size_t(atlas.iconSize() / 4) * (atlas.iconSize() / 4) * 16;
    for (uint32_t i = 0; i < atlas.count() && i < 64; ++i) {
      const uint8_t* blocks = atlas.iconBlocks(int(i));
      if (!blocks || blocks + perIcon > begin + size) __builtin_trap();
      volatile uint8_t last = blocks[perIcon - 1];
      (void)last;
    }
  }
  return 0;
}
