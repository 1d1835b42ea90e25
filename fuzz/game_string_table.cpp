// Fuzz target: string packs read by the string table, and lookups and the
// formatter over whatever texts a pack that loads holds.
// fuzz-links: vantrel_game
#include <cstddef>
#include <cstdint>
#include <string>

#include "game/text/string_table.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vantrel::game::StringTable table;
  if (!table.loadBytes(data, size)) return 0;
  const std::string_view tail(reinterpret_cast<const char*>(data), size < 32 ? size : 32);
  volatile size_t sink = table.find("ui.UIIT_STT_REMAIN_TIME").size() +
                         table.lookup("UIIT_MSG_X", "x").size() + table.find(tail).size();
  for (uint32_t hash : {0u, 1u, 0xFFFFFFFFu}) {
    const std::string_view text = table.findHash(hash);
    sink = sink + vantrel::game::formatText(text, {"a", "bb"}).size();
  }
  (void)sink;
  return 0;
}
