// Small queries the world scene and the windows ask of the UI: the UI clock,
// the player's state icons, action and skill names, the buff orbit, the
// target lists and the named images.
#include <chrono>

#include "game/data/catalog.h"
#include "game/model/character/skill_tree.h"
#include "game/state/game_state.h"
#include "ui/src/hud/hud_tooltips.h"
#include "ui/src/system/ui_system.h"
#include "ui/src/system/ui_system_impl.h"
#include "ui/src/windows/action_catalog.h"

namespace vantrel::ui {

namespace {

constexpr size_t kStateIconsShown = 9;
constexpr double kSkillRevealMs = 4000;
constexpr int kDefaultIconCell = 36;

}  // namespace

double UiSystem::uiClockMs() const {
  return impl_->clockNowMs();
}

std::vector<const AbnormalStateRow*> UiSystem::stateIcons() const {
  std::vector<const AbnormalStateRow*> out;
  for (const HudStatusEffect& state : impl_->hud.statusEffects) {
    if (out.size() == kStateIconsShown) break;
    if (const AbnormalStateRow* row = abnormalStateInfo(state.name)) out.push_back(row);
  }
  return out;
}

bool UiSystem::actionInfo(int actionId, std::string& icon, std::string& name) const {
  if (actionId <= 0) return false;
  const ActionEntry* entry = actionCatalog().find(actionId);
  if (!entry) return false;
  icon = entry->icon;
  name = entry->nameKey;
  return true;
}

bool UiSystem::buffOrbitOpen() const {
  return impl_->host.buffOrbit.active;
}

uint32_t UiSystem::buffOrbitTargetId() const {
  return impl_->host.buffOrbit.targetId;
}

void UiSystem::closeTargetLists() {
  HudView& view = impl_->hudView;
  if (!view.targetMoreOpen && !view.targetSkillsOpen) return;
  view.targetMoreOpen = view.targetSkillsOpen = false;
  view.plateDirty = true;
}

bool UiSystem::hasNamedImage(const std::string& name) const {
  return impl_->renderInterface.dynImage(name) != nullptr;
}

int UiSystem::iconAtlasHeight() const {
  const Impl& m = *impl_;
  const int cell = m.iconsLoaded ? int(m.iconPack.iconSize()) : kDefaultIconCell;
  return int(m.iconAtlas.rows()) * cell;
}

std::string UiSystem::skillDisplayName(uint32_t skillId) {
  Impl& m = *impl_;
  const game::GameCatalog* catalog = m.host.catalog;
  const game::SkillTree* tree = m.host.skillTree.get();
  if (!m.game || !catalog || !tree || !tree->hasData()) return {};
  const std::optional<game::SkillEntry> record = catalog->entry28ById(skillId);
  if (!record) return {};
  // The chain's first rank names the mastery whose page lists the skill.
  const std::string key(record->group);
  int masteryId = 0;
  if (const std::vector<game::SkillRank>* ranks = tree->ranksOf(key);
      ranks && !ranks->empty() && !ranks->front().masteryRequirements.empty())
    masteryId = int(ranks->front().masteryRequirements.front().first);
  if (Window* skills = m.findWindow(WindowId::Skills))
    skills->revealSkill(key, masteryId, uiClockMs() + kSkillRevealMs);
  return m.host.localizedName(key, record->nameIndex);
}

std::vector<uint32_t> UiSystem::grantedSkillRanks() const {
  const Impl& m = *impl_;
  std::vector<uint32_t> ids;
  const game::SkillTree* tree = m.host.skillTree.get();
  if (!m.game || !tree || !tree->hasData() || !m.game->inventory.avatarAt(4)) return ids;
  const double nowMs = double(std::chrono::duration_cast<std::chrono::milliseconds>(
                                  std::chrono::system_clock::now().time_since_epoch())
                                  .count());
  for (const game::SkillRank* rank : game::grantedSkillRanks(*tree, m.game->inventory, nowMs))
    if (rank && rank->id != 0) ids.push_back(rank->id);
  return ids;
}

}  // namespace vantrel::ui
