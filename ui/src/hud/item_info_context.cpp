#include "ui/src/hud/item_info_context.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "core/text.h"
#include "game/features/companion_items.h"
#include "game/items/inventory_model.h"
#include "game/items/item_tips.h"
#include "game/model/character/skill_tree.h"
#include "game/state/game_state.h"
#include "game/text/string_table.h"
#include "ui/src/framework/rml_utils.h"
#include "ui/src/framework/window_host.h"
#include "ui/src/hud/tooltip_primitives.h"

namespace vantrel::ui {
namespace {

struct FixedText {
  std::string_view code;
  const char* key;
  const char* english;
};

// Descriptions that replace the tip data's own text.
constexpr FixedText kTipFixedTexts[] = {
    {"ITEM_GM_EVENT_PREMIUM_GOLDTIME", "prem.remover.desc",
     "Ends your active Premium (Silver / Gold Time) so you can use another one. EXP and skill scrolls are "
     "not "
     "affected."},
    {"ITEM_ETC_JAPAN_CAMPAIGN_GOLD_TIME_3D", "tsrem.desc",
     "Ends your active EXP / SP time services (60% / 100% EXP Help, Gold / Silver Time Service tickets, "
     "Skill Gold "
     "/ Silver Time tickets, EXP Basic, event EXP scrolls and foods) so you can use a Premium or another "
     "ticket. "
     "Premium is not affected: use the Premium Remover for that."},
    {"ITEM_ETC_JAPAN_CAMPAIGN_GOLD_TIME_4W", "exp3h.desc",
     "Increases EXP and skill EXP by 150% for 3 hours. The time also runs when you are not in battle. Can "
     "always "
     "be used, also with a Premium or another ticket active; used again while active, it adds 3 hours."},
    {"ITEM_MALL_MOVE_SPEED_UP_100", "speed7d.desc",
     "Increases movement speed by 100% for 7 days. The time also runs while you are offline. Stays after "
     "death."},
};

// Descriptions of items that need no tip data.
constexpr FixedText kPlainFixedTexts[] = {
    {"ITEM_CUSTOM_DIMENSION_HOLE_RESET", "dimreset.desc",
     "Right click to end the Dimension Hole waiting time at once, so you can enter again without waiting. "
     "Can be "
     "exchanged, sold in stalls and stored in the warehouse."},
    {"ITEM_CUSTOM_UNLIMITED_HP_POTION", "unlimited.hp.desc",
     "Restores HP like the strongest HP potion and is never used up."},
    {"ITEM_CUSTOM_UNLIMITED_MP_POTION", "unlimited.mp.desc",
     "Restores MP like the strongest MP potion and is never used up."},
    {"ITEM_CUSTOM_UNLIMITED_UNIVERSAL_PILL", "unlimited.pill.desc",
     "Cures abnormal states like the strongest Universal Pill and is never used up."},
    {"ITEM_CUSTOM_CHARACTER_RENAME", "renamechar.desc",
     "Right click and enter a new name for your character. The name must be free and follow the character "
     "name "
     "rules. You enter the game again with the new name. Can be exchanged, sold in stalls and stored in the "
     "warehouse."},
    {"ITEM_CUSTOM_GUILD_RENAME", "renameguild.desc",
     "Right click and enter a new name for your guild. Only the guild master can use it. The name must be "
     "free and "
     "use letters, digits and \xC2\xAB_\xC2\xBB (2-12). Can be exchanged, sold in stalls and stored in the "
     "warehouse."},
    {"ITEM_CUSTOM_SKILL_RESET", "skillreset.desc",
     "Right click to reset all your skills and mastery levels. All the SP spent on them is given back. "
     "Cannot be "
     "used in battle, while dead or inside an event. Can be exchanged, sold in stalls and stored in the "
     "warehouse."},
};

constexpr const char* kVeskCardText =
    "Right click to add {n} Vesk to your Vesk wallet. Can be exchanged, sold in stalls and stored in the "
    "warehouse.";

uint8_t genderOfBody(int32_t modelId) {
  if ((modelId >= 1907 && modelId <= 1919) || (modelId >= 14875 && modelId <= 14887)) return 109;
  if ((modelId >= 1920 && modelId <= 1932) || (modelId >= 14888 && modelId <= 14900)) return 119;
  return 0;
}

}  // namespace

std::string WindowHost::uiText(std::string_view key, std::string_view fallback) const {
  if (!strings) return std::string(fallback);
  std::string full = "ui.";
  full += key;
  return std::string(strings->lookup(full, fallback));
}

std::string uiTextVia(const WindowHost* host, std::string_view key, std::string_view fallback) {
  return host ? host->uiText(key, fallback) : std::string(fallback);
}

double steadyNowMs() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

EquipContext equipContext(const WindowHost& host) {
  EquipContext context;
  const game::GameState& game = *host.game;
  context.level = game.character.level >= 1 ? game.character.level : game.level;
  context.genderCode = genderOfBody(game.character.modelId);
  context.race = game.character.race;
  context.masteries = &game.skills.masteries;
  context.requirementWaiver =
      host.sources && host.sources->requirementWaiver && host.sources->requirementWaiver() >= 1;
  for (int slot = 0; slot <= 12; ++slot) {
    const game::ItemStack* stack = game.inventory.atSlot(slot);
    if (!stack) continue;
    const std::optional<game::ItemInfo> info = game::itemInfoFor(game.inventory, *stack);
    if (!info) continue;
    EquipSlotRecord record;
    record.slot = slot;
    for (int i = 0; i < 4; ++i) record.typeIds[i] = info->typeIds[size_t(i)];
    context.slots.push_back(record);
  }
  return context;
}

void fillItemInfoContext(WindowHost& host, const game::ItemInfo& item, const game::ItemStack* stack,
                         HostItemInfo& out) {
  const WindowHost* h = &host;
  out.stack = stack;
  out.text = [h](std::string_view key, std::string_view fallback) {
    return h->strings ? std::string(h->strings->lookup(key, fallback)) : std::string(fallback);
  };
  out.itemName = [h](const game::ItemInfo& info) { return h->itemName(info); };
  out.itemByCodeName = [h](const std::string& code) -> std::optional<game::ItemInfo> {
    return h->catalog ? h->catalog->itemByCodeName(code) : std::nullopt;
  };
  out.locale = host.language.empty() ? "en" : host.language;
  out.durationWords = durationWords(host);
  out.nowMs = game::systemNowMs();

  if (host.itemTips) out.tipStorage = host.itemTips->find(item.id);
  if (out.tipStorage) out.tip = &*out.tipStorage;
  if (host.catalog) out.catalogStorage = host.catalog->entry192ById(item.id);
  if (out.catalogStorage) out.catalogEntry = &*out.catalogStorage;
  out.magicRows = game::magicRowsFor(host.dataDir);

  const std::string_view code = item.codeName;
  if (out.tip) {
    const std::string_view own = out.tip->description;
    const std::string_view translated = host.gameTexts ? host.gameTexts->find(own) : std::string_view();
    out.description = std::string(translated.empty() ? own : translated);
    for (const FixedText& fixed : kTipFixedTexts)
      if (code == fixed.code) out.description = out.text(fixed.key, fixed.english);
    if (out.tip->cooldownMs != 0 && host.game)
      out.cooldownLeftSeconds =
          host.game->cooldowns.itemSecondsLeft(out.tip->cooldownGroup, int32_t(item.id), steadyNowMs());
  }
  if (const unsigned amount = veskCardAmount(code); amount > 0)
    out.description = replaceN(out.text("veskcard.desc", kVeskCardText), int(amount));
  for (const FixedText& fixed : kPlainFixedTexts)
    if (code == fixed.code) out.description = out.text(fixed.key, fixed.english);

  const std::array<uint8_t, 4>& t = item.typeIds;
  if (t[0] == 3 && t[1] == 1 && t[2] == 7 && host.game)
    out.jobSuitLockLeftMs = std::max(host.game->cooldowns.suitCooldownEndMs - steadyNowMs(), 0.0);
  if (t[0] == 3 && t[1] == 1) {
    if (!(host.skillTree && host.skillTree->hasData())) skillTreeReady(host);
    if (host.skillTree && host.skillTree->hasData()) {
      for (const game::SkillBonusLine& line :
           host.skillTree->bonusLines(std::string(code), stack ? stack->optLevel : 0))
        out.skillBonusLines.push_back({0, line.text, {}, line.value, line.amount});
    }
  }
  if (t[0] == 3 && t[1] == 3 && t[2] == 11 && host.alchemy) {
    if (host.alchemy->load) host.alchemy->load();
    if (host.alchemy->tables)
      for (int index = 0; index < 5; ++index) {
        const game::AlchemyParameter p = host.alchemy->tables->parameter(item.id, index);
        out.alchemyParams.push_back({p.number, p.text});
      }
  }
  if (t[0] == 3 && t[1] == 2 && t[2] == 1 && stack && host.game) {
    const game::CompanionModel& companions = host.game->companions;
    for (const std::optional<game::CompanionInfo>* pet : {&companions.pickupPet, &companions.growthPet}) {
      if (!pet->has_value() || (*pet)->codeName.empty() || (*pet)->codeName != stack->codeName) continue;
      if (!game::companionItemMatches(t, uint16_t(item.param), stack->data, double((*pet)->cosId))) continue;
      out.companionStorage = {(*pet)->name, (*pet)->level, uint8_t((*pet)->dead ? 1 : 0), {}};
      out.companion = &out.companionStorage;  // the growth pet, checked last, wins
    }
  }
  if (t[0] == 3 && t[1] == 2 && t[2] == 2 && t[3] == 0 && stack && stack->data && *stack->data >= 1 &&
      host.creatureLookup) {
    std::string name;
    int level = 0;
    if (host.creatureLookup(saturatingCast<int>(*stack->data), name, level) && !name.empty()) {
      out.transformName = std::move(name);
      out.transformLevel = level;
    }
  }

  out.hasCharacter = host.characterOverride != nullptr || host.game != nullptr;
  if (host.characterOverride && host.characterOverride->level >= 1)
    out.characterLevel = host.characterOverride->level;
  else if (host.game)
    out.characterLevel = host.game->character.level >= 1 ? host.game->character.level : host.game->level;
  else
    out.characterLevel = 1;

  if (!host.game) return;
  out.characterRace = host.game->character.race;
  const EquipContext equip = equipContext(host);
  out.genderCode = equip.genderCode;
  out.requirementWaiver = equip.requirementWaiver;
  const std::map<int32_t, int32_t>* masteries = &host.game->skills.masteries;
  out.masteryLevel = [masteries](int id) {
    auto it = masteries->find(id);
    return it == masteries->end() ? 0 : int(it->second);
  };
}

}  // namespace vantrel::ui
