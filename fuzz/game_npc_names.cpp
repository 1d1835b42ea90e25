// Fuzz target: the NPC names file ("/npcs.json") and the lookups over it.
// fuzz-links: vantrel_game
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "game/data/npc_names.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  vantrel::game::NpcNameTable table;
  const bool loaded = table.parse(text);
  if (loaded != (table.size() > 0)) __builtin_trap();
  std::vector<std::pair<uint32_t, std::string>> seen;
  for (uint32_t id = 0; id < 64; ++id) {
    if (const auto* entry = table.find(id)) seen.emplace_back(id, entry->codeName);
  }
  vantrel::game::NpcTalkTarget talk;
  talk.names = &table;
  for (const auto& [id, code] : seen) {
    const auto* byCode = table.findByCode(code);
    if (!byCode || byCode->codeName != code || byCode->id > id) __builtin_trap();
    talk.open(1, id, false, 0, 0);
    if (talk.displayName().empty() && !code.empty()) __builtin_trap();
  }
  return 0;
}
