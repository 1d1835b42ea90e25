// The window host's naming of items, records and quest targets.
#include "ui/src/framework/item_names.h"

#include <algorithm>

#include "game/bot/quest_targets.h"
#include "game/data/catalog.h"
#include "game/data/npc_names.h"
#include "game/data/packs.h"
#include "game/state/game_state.h"
#include "ui/src/framework/rml_utils.h"
#include "ui/src/framework/window_host.h"

namespace vantrel::ui {

namespace {

constexpr uint32_t kNoName = 0xFFFFFFFFu;

// The special row naming a code, in the window host's order; null for none.
const SpecialItemName* hostSpecialRow(std::string_view code) {
  if (code == kCapsuleName.code) return &kCapsuleName;
  if (veskCardAmount(code) != 0) return &kVeskCardName;
  if (code == kDimensionResetName.code) return &kDimensionResetName;
  if (code == kSkillResetName.code) return &kSkillResetName;
  for (const SpecialItemName& row : kUnlimitedNames)
    if (code == row.code) return &row;
  if (code == kCharacterRenameName.code) return &kCharacterRenameName;
  if (code == kGuildRenameName.code) return &kGuildRenameName;
  for (const SpecialItemName& row : kLaterNames)
    if (code == row.code) return &row;
  return nullptr;
}

}  // namespace

std::string WindowHost::itemName(const game::ItemInfo& item) const {
  if (const SpecialItemName* row = hostSpecialRow(item.codeName)) {
    std::string name = text(row->key, row->english);
    if (row == &kVeskCardName) name = replaceN(std::move(name), int(veskCardAmount(item.codeName)));
    return name;
  }
  return localizedName(item);
}

std::string WindowHost::localizedName(std::string_view codeName, uint32_t nameIndex) const {
  if (names && nameIndex != kNoName) {
    const std::string_view name = names->text(nameIndex);
    if (!name.empty()) return std::string(name);
  }
  return std::string(codeName);
}

std::string WindowHost::localizedName(const game::ItemInfo& item) const {
  return localizedName(item.codeName, item.nameIndex);
}

std::string WindowHost::basicItemName(const std::string& code) const {
  const game::GameCatalog* items = game ? game->catalog : nullptr;
  if (!items) return code;
  std::vector<std::string> candidates;
  constexpr std::string_view kBasic = "_BASIC";
  if (code.size() > 6 && code.ends_with(kBasic)) {
    const std::string base = code.substr(0, code.size() - kBasic.size());
    candidates = {base + "_A", base + "_C", base};
  }
  candidates.push_back(code);
  for (const std::string& candidate : candidates) {
    const std::optional<game::ItemInfo> item = items->itemByCodeName(candidate);
    if (!item) continue;
    std::string name = itemName(*item);
    if (!name.empty() && name != "0" && name != item->codeName) return name;
  }
  return code;
}

std::string WindowHost::questTargetNames(const game::QuestDefinition& quest,
                                         const game::QuestState& progress) const {
  std::vector<std::string> targets;
  for (std::string& code : game::questTargetCodes(quest, progress))
    if (std::find(targets.begin(), targets.end(), code) == targets.end()) targets.push_back(std::move(code));
  const game::NpcNameTable* npcNames = game ? game->npcTalk.names : nullptr;
  std::string out;
  for (const std::string& code : targets) {
    if (!out.empty()) out += ", ";
    const game::NpcNameEntry* entry = npcNames ? npcNames->findByCode(code) : nullptr;
    out += entry && !entry->displayName.empty() ? entry->displayName : code;
  }
  return out;
}

}  // namespace vantrel::ui
