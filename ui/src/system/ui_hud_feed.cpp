// The HUD data feed: the bridge's record copied in whole, then completed with
// what only the UI side knows (texts of the string tables, action names, the
// tracker rows and placement, the menu badge) before the HUD redraws it.
#include <cmath>
#include <string>

#include "core/text.h"
#include "game/data/catalog.h"
#include "game/data/packs.h"
#include "game/state/game_state.h"
#include "ui/src/hud/hud_data.h"
#include "ui/src/hud/hud_tooltips.h"
#include "ui/src/integration/minimap_view.h"
#include "ui/src/system/ui_system.h"
#include "ui/src/system/ui_system_impl.h"
#include "ui/src/windows/action_catalog.h"

namespace vantrel::ui {

namespace {

constexpr int kMaxPageSlots = 10;
constexpr int32_t kAliveColour = 0x7DDE6A;
constexpr int32_t kDeadColour = 0xFF6A5A;
constexpr int32_t kNoDataColour = 0xA7A196;

struct RarityWord {
  const char* key;
  const char* fallback;
};
constexpr RarityWord kRarityWords[] = {
    {"ui.UIIT_STT_MOB_CHAMPION", "Champion"}, {"ui.UIIT_STT_MOB_UNIQUE", "Unique"},
    {"ui.UIIT_STT_MOB_GIANT", "Giant"},       {"ui.UIIT_STT_MOB_TITAN", "Titan"},
    {"ui.UIIT_STT_MOB_ELITE", "Elite"},       {"ui.UIIT_STT_MOB_STRONG", "Strong"},
    {"ui.UIIT_STT_NORMAL", "Normal"},
};

}  // namespace

std::string uniqueDeadText(double msSinceDeath, const std::string& deadText, const std::string& nowText) {
  // A missing (negative) or unreadable time shows the dead text.
  if (!std::isfinite(msSinceDeath) || msSinceDeath < 0) return deadText;
  const int64_t m = saturatingCast<int64_t>(std::floor(msSinceDeath / 60000.0));
  if (m < 1) return nowText;
  if (m < 60) return std::to_string(m) + "m";
  const int64_t h = m / 60;
  if (h < 48)
    return m - 60 * h == 0 ? std::to_string(h) + "h"
                           : std::to_string(h) + "h " + std::to_string(m - 60 * h) + "m";
  const int64_t d = h / 24;
  const int64_t r = h - 24 * d;
  return r == 0 ? std::to_string(d) + "d" : std::to_string(d) + "d " + std::to_string(r) + "h";
}

void UiSystem::setHudData(const HudData& data) {
  Impl& m = *impl_;
  auto text = [&](std::string_view key, std::string_view fallback) {
    return std::string(m.uiStrings->lookup(key, fallback));
  };
  // 1. The copy, with the page's slot count kept to 0..10.
  m.hud = data;
  HudData& hud = m.hud;
  hud.slotsPerPage = std::clamp(hud.slotsPerPage, 0, kMaxPageSlots);
  ++m.hudUpdates;

  // 2. The two gate names the minimap labels (empty hides a label).
  MinimapState& minimap = minimapEpoch();
  minimap.gateLabels[0] = text("ui.CUSTOM_PHARAOH_TOMB_GATE", "");
  minimap.gateLabels[1] = text("ui.CUSTOM_PHARAOH_TOMB_THIEF_GATE", "");

  // 3. The change log's news flag, asked at most once a second while a
  // game is attached and the character has a level.
  const double now = m.clockNowMs();
  if (m.game && hud.level > 0 && now - m.lastLearnCheckMs > 1000) {
    m.lastLearnCheckMs = now;
    m.changelogNews = m.overlay && m.overlay->changelogHasNews();
  }

  // 5. Free PvP teams 1..5 (others count as none) and the auto-potion badge.
  if (m.game) {
    const game::FreePvpModel& pvp = m.game->freePvp;
    auto team = [](double value) {
      const int32_t t = std::isfinite(value) ? saturatingCast<int32_t>(value) : 0;
      return t >= 1 && t <= 5 ? t : 0;
    };
    hud.freePvpTeam = team(pvp.currentTeam);
    hud.freePvpPending = pvp.status == "pending";
    hud.freePvpShownTeam = hud.freePvpPending ? team(pvp.requestedTeam) : hud.freePvpTeam;
    const auto& potions = m.game->autoPotion.entries;
    hud.autoPotionOn = potions[0].enabled || potions[1].enabled;
  } else {
    hud.autoPotionOn = false;
  }

  // 4, 6. The badges: the learn result is the last check's; the menu dot is
  // off while the menu is open.
  hud.masteryRaisable = m.learnResult;
  const bool menuOpen = m.overlay && m.overlay->menuOpen;
  hud.menuBadge = !menuOpen && (hud.masteryRaisable || hud.statPointsAvailable || m.changelogNews);

  // 9. Slot names from the catalog and the names table: the skill's record,
  // else the item's.
  if (const game::GameCatalog* catalog = m.host.catalog) {
    for (int i = 0; i < hud.slotsPerPage; ++i) {
      HudSkillSlot& slot = hud.pageSlots[size_t(i)];
      uint32_t nameIndex = 0xFFFFFFFFu;
      if (slot.skillId != 0) {
        if (const std::optional<game::SkillEntry> skill = catalog->entry28ById(uint32_t(slot.skillId)))
          nameIndex = skill->nameIndex;
      } else if (slot.itemRefId != 0) {
        if (const std::optional<game::ItemInfo> item = catalog->itemById(uint32_t(slot.itemRefId)))
          nameIndex = item->nameIndex;
      }
      if (nameIndex != 0xFFFFFFFFu && m.host.names) slot.name = std::string(m.host.names->text(nameIndex));
    }
  }

  // 10. Action names: the page's slots in use, then slot 50, then 40..49.
  auto actionName = [&](HudSkillSlot& slot) {
    if (slot.action <= 0) return;
    const ActionEntry* entry = actionCatalog().find(slot.action);
    if (!entry) return;
    const std::string full = text("ui." + entry->nameKey, "");
    slot.name = full.substr(0, full.find('\n'));
  };
  for (int i = 0; i < hud.slotsPerPage; ++i) actionName(hud.pageSlots[size_t(i)]);
  actionName(hud.extraSlot);
  for (HudSkillSlot& slot : hud.extendedSlots) actionName(slot);

  // 12. The target's rank line.
  if (hud.targetPartyMonster) hud.targetPartyLabel = text("ui.UIIT_STT_PARTYMOB_TARGET", "(Party)");
  if (hud.targetRank >= 1 && hud.targetRank <= 7) {
    const RarityWord& rarity = kRarityWords[hud.targetRank - 1];
    const std::string word = text(rarity.key, rarity.fallback);
    if (!hud.targetPartyMonster)
      hud.targetRankLine = word;
    else
      hud.targetRankLine = word.empty() ? hud.targetPartyLabel : word + " " + hud.targetPartyLabel;
  }

  // 13, 14, 16. Tracker placement and visibility from the settings.
  const game::Settings& settings = m.settings.current();
  if (!m.press.trackerMoving) {
    int x = -1, y = -1;
    if (!settings.windowPosOf("uniqueTracker", &x, &y)) x = y = -1;
    if (settings.uniqueCollapsed != m.trackerCollapsed || x != m.trackerX || y != m.trackerY) {
      m.trackerCollapsed = settings.uniqueCollapsed;
      m.trackerX = x;
      m.trackerY = y;
      m.layoutDirty = true;
      // The touch HUD places the tracker from the same stored values.
      m.hudView.uniqueCollapsed = settings.uniqueCollapsed;
      m.hudView.uniqueUserPos = {x, y};
      m.hudView.plateDirty = true;
    }
  }
  if (!settings.showUniqueTracker) hud.uniquesShown = false;
  if (!m.pcLayout && !settings.uniqueShown) hud.uniquesShown = false;

  // 17. Tracker rows and the header.
  if (hud.uniquesShown) {
    int alive = 0;
    const std::string deadText = text("hud.uq.dead", "Dead");
    const std::string nowText = text("hud.uq.now", "just now");
    for (HudUnique& unique : hud.uniques) {
      if (unique.state == 1) {
        unique.statusText = text("hud.uq.alive", "Alive");
        unique.colour = kAliveColour;
        ++alive;
      } else if (unique.state == 2) {
        unique.colour = kDeadColour;
        unique.statusText = uniqueDeadText(unique.deadFor, deadText, nowText);
      } else {
        unique.statusText = "-";
        unique.colour = kNoDataColour;
      }
    }
    std::string count = text("hud.uq.count", "{n} alive");
    if (const size_t at = count.find("{n}"); at != std::string::npos)
      count.replace(at, 3, std::to_string(alive));
    hud.uniqueHeader = text("hud.uq.title", "Uniques") + " \xC2\xB7 " + count;
  }

  // 18. The HUD pass and the layout run for the new record.
  m.hudView.plateDirty = true;
  m.layoutDirty = true;
}

}  // namespace vantrel::ui
