// Fuzz target: the HUD art pack loader (VHA1) and lookups into what it kept.
// fuzz-links: vantrel_ui
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "ui/src/integration/hud_art_pack.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vantrel::ui::HudArtPack pack;
  std::vector<uint8_t> bytes(data, data + size);
  if (pack.loadBytes(std::move(bytes))) {
    // Every entry named in the table must point inside the kept bytes: touch
    // the first and last byte of each one that loaded.
    for (size_t at = 16; at + 68 <= size; at += 68) {
      const char* name = reinterpret_cast<const char*>(data + at);
      size_t length = 0;
      while (length < 40 && name[length]) ++length;
      const vantrel::ui::HudArtEntry* entry = pack.find(std::string_view(name, length));
      if (!entry || entry->size == 0) continue;
      volatile uint8_t first = entry->data[0], last = entry->data[entry->size - 1];
      (void)first;
      (void)last;
    }
  }
  return 0;
}
