// Fuzz target: the quest catalog ("/quests.json") and the questions asked of it.
// fuzz-links: vantrel_game
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "game/data/quest_catalog.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  vantrel::game::QuestCatalog catalog;
  if (!catalog.parse(text)) return 0;
  const auto mark = [](std::string_view s) { return std::string(s) + "*"; };
  catalog.localize(mark);
  catalog.localize(mark);
  size_t definitions = 0;
  for (const auto& d : catalog.definitions()) {
    if (d.id == 0 || catalog.find(d.id) == nullptr) __builtin_trap();
    if (!d.title.empty() && d.title.back() != '*') __builtin_trap();
    for (const std::string& npc : d.offerNpcs) catalog.npcQuestRoles(npc);
    for (const auto& o : d.objectives) {
      for (const std::string& npc : o.targets) catalog.npcQuestRoles(npc);
    }
    for (const auto& [key, line] : d.dialogIndex) vantrel::game::questDialogLine(d, key, d.code);
    for (const auto& [npc, keys] : d.npcDialogIndex) {
      for (const auto& [key, line] : keys) vantrel::game::questDialogLine(d, key, npc);
    }
    vantrel::game::questRewardChoices(d, "CHN");
    if (++definitions > 256) break;
  }
  return 0;
}
