#include "ui/src/hud/skill_tooltip.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "game/items/inventory_model.h"
#include "game/model/character/skill_tree.h"
#include "game/state/game_state.h"
#include "game/text/formatting.h"
#include "game/text/string_table.h"
#include "ui/src/framework/rml_utils.h"
#include "ui/src/framework/window_host.h"
#include "ui/src/hud/item_info_context.h"
#include "ui/src/hud/tooltip_primitives.h"

namespace vantrel::ui {
namespace {

constexpr const char* kTitleColour = "#ffffff";
constexpr const char* kNormalColour = "#efdaa4";
constexpr const char* kBadColour = "#ff4a4a";

struct WeaponType {
  int number;
  std::string_view key;
  std::string_view fallback;
};

constexpr WeaponType kWeaponTypes[] = {
    {2, "PARAM_WEAPON_SWORD", "Sword"},
    {3, "PARAM_WEAPON_BLADE", "Blade"},
    {4, "PARAM_WEAPON_SPEAR", "Spear"},
    {5, "PARAM_WEAPON_TBLADE", "Glavie"},
    {6, "PARAM_WEAPON_BOW", "Bow"},
    {7, "UIO_NEWCHAR_STT_EU_ONEHANDSWORD", "One-handed Sword"},
    {8, "UIO_NEWCHAR_STT_EU_TWOHANDSWORD", "Two-handed Sword"},
    {9, "UIO_NEWCHAR_STT_EU_DUELAXE", "Dual Axe"},
    {10, "UIO_NEWCHAR_STT_EU_DARKSTAFF", "Warlock Rod"},
    {11, "UIO_NEWCHAR_STT_EU_TWOHANDSTAFF", "Staff"},
    {12, "UIO_NEWCHAR_STT_EU_CROSSBOW", "Crossbow"},
    {13, "UIO_NEWCHAR_STT_EU_DAGGER", "Dagger"},
    {14, "UIO_NEWCHAR_STT_EU_HARP", "Harp"},
    {15, "UIO_NEWCHAR_STT_EU_ONEHANDSTAFF", "Cleric Rod"},
};

std::string uiLookup(const WindowHost& host, const std::string& key, std::string_view fallback) {
  return host.strings ? std::string(host.strings->lookup("ui." + key, fallback)) : std::string(fallback);
}

std::string skillName(const WindowHost& host, const game::SkillEntry& skill) {
  return host.localizedName(skill.group, skill.nameIndex);
}

std::string shortForm(const WindowHost& host, const game::SkillEntry& skill, double remainingMs) {
  std::string out = "<div class=\"t-name tipname\">" + rmlSafeText(skillName(host, skill)) + "</div>";
  out += tipLineDiv(
      skill.active ? host.text("skill.active", "Active skill") : host.text("skill.passive", "Passive skill"),
      "t-small");
  out += "<div class=\"tipsep\"></div>";
  out += tipLineDiv(host.text("skill.level", "Level") + " " + std::to_string(skill.level), "t-body");
  if (skill.value16 != 0)
    out += tipLineDiv(host.uiText("PARAM_MP", "MP") + " " + std::to_string(skill.value16), "t-body");
  const uint32_t reuseMs = uint32_t(skill.value32);
  if (reuseMs != 0) {
    const double seconds = reuseMs / 1000.0;
    char number[32];
    std::snprintf(number, sizeof number, seconds >= 10 || seconds == std::floor(seconds) ? "%.0f" : "%.1f",
                  seconds);
    out += tipLineDiv(
        host.text("skill.cooldown", "Cooldown") + ": " + number + " " + host.text("skill.seconds", "s"),
        "t-body");
  }
  const uint16_t range = uint16_t(skill.extraA);
  if (range != 0) {
    char metres[32];
    std::snprintf(metres, sizeof metres, "%.1f", range / 10.0);
    out += tipLineDiv(host.uiText("PARAM_RANGE", "Attack distance") + " " + metres + " m", "t-body");
  }
  if (remainingMs > 0)
    out += tipLineDiv(
        host.text("skill.cooldownLeft", "Remaining") + ": " + game::formatCooldown(remainingMs / 1000.0),
        "t-body c-bad");
  return out;
}

bool isDurationToken(const std::string& token) {
  if (token.size() < 2) return false;
  const char unit = token.back();
  if (unit != 'd' && unit != 'h' && unit != 'm' && unit != 's') return false;
  return std::all_of(token.begin(), token.end() - 1,
                     [](char c) { return (c >= '0' && c <= '9') || c == '.'; });
}

}  // namespace

bool weaponTypeKey(int number, std::string_view& key, std::string_view& fallback) {
  for (const WeaponType& type : kWeaponTypes)
    if (type.number == number) {
      key = type.key;
      fallback = type.fallback;
      return true;
    }
  return false;
}

TipLine tipLineOf(const std::string& text, const std::string& colour) {
  return TipLine{{TipSpan{text, colour, false}}, false};
}

std::string tipLineDiv(const std::string& text, const std::string& className) {
  return "<div class=\"tipline " + className + "\">" + rmlSafeText(text) + "</div>";
}

std::string replaceFirstPercentD(std::string text, const std::string& value) {
  if (const size_t at = text.find("%d"); at != std::string::npos) text.replace(at, 2, value);
  return text;
}

std::vector<TipLine> tipLinesFromInfoLines(std::vector<game::ItemModelLine> lines) {
  std::vector<TipLine> out;
  out.reserve(lines.size());
  for (game::ItemModelLine& line : lines) out.push_back(TipLine{std::move(line.spans), false});
  return out;
}

std::vector<TipLine> skillDescriptionLines(const std::string& description) {
  return tipLinesFromInfoLines(game::richTextLines(description, "description"));
}

int masteryLevelOf(const std::map<int32_t, int32_t>& masteries, int32_t masteryId) {
  auto it = masteries.find(masteryId);
  return it == masteries.end() ? 0 : it->second;
}

std::string expandSkillParam(const WindowHost& host, const std::string& tmpl) {
  std::string result;
  std::string firstKey;
  size_t i = 0;
  for (;;) {
    const size_t open = tmpl.find('\x01', i);
    if (open == std::string::npos) {
      result += tmpl.substr(i);
      break;
    }
    result += tmpl.substr(i, open - i);
    const size_t close = tmpl.find('\x02', open + 1);
    if (close == std::string::npos) return {};
    const std::string key = tmpl.substr(open + 1, close - open - 1);
    if (open == 0) firstKey = key;
    const std::string text = uiLookup(host, key, "");
    if (text.empty()) return {};
    result += text;
    i = close + 1;
  }
  if (firstKey != "PARAM_DURA") return result;

  const std::string dura = uiLookup(host, "PARAM_DURA", "");
  const size_t blank = result.find(' ', dura.size());
  if (blank == std::string::npos) return result;
  const game::DurationUnits words = durationWords(host);
  std::string out = result.substr(0, blank + 1);
  std::vector<std::string> tokens;
  size_t at = blank + 1;
  while (at < result.size()) {
    while (at < result.size() && std::isspace(static_cast<unsigned char>(result[at]))) ++at;
    const size_t start = at;
    while (at < result.size() && !std::isspace(static_cast<unsigned char>(result[at]))) ++at;
    if (at > start) tokens.push_back(result.substr(start, at - start));
  }
  for (size_t k = 0; k < tokens.size(); ++k) {
    if (k) out += ' ';
    const std::string& token = tokens[k];
    if (!isDurationToken(token)) {
      out += token;
      continue;
    }
    const char unit = token.back();
    const std::string& word = unit == 'd'   ? words.day
                              : unit == 'h' ? words.hour
                              : unit == 'm' ? words.minute
                                            : words.second;
    out += token.substr(0, token.size() - 1) + words.gap + word;
  }
  return out;
}

std::vector<TipLine> diroduLines(const WindowHost& host, const game::ItemStack* stack,
                                 const game::ItemTipData* tip) {
  HostItemInfo context;
  const WindowHost* h = &host;
  context.text = [h](std::string_view key, std::string_view fallback) {
    return h->strings ? std::string(h->strings->lookup(key, fallback)) : std::string(fallback);
  };
  context.durationWords = durationWords(host);
  context.nowMs = game::systemNowMs();
  const double period = tip && tip->p0 > 0 ? tip->p0 : -1.0;
  return tipLinesFromInfoLines(game::diroduAwakenLines(context, stack, period));
}

std::string skillTooltip(WindowHost& host, const game::SkillEntry& skill, double remainingCooldownMs) {
  const game::SkillTree* tree = host.skillTree.get();
  if (!tree || !tree->hasData()) return shortForm(host, skill, remainingCooldownMs);

  const std::string code(skill.group);
  game::GameState* gs = host.game;
  int learned = 0;
  if (gs)
    if (const game::SkillEntry* own = gs->skills.findSkill(code)) learned = own->level;
  const int limit = gs ? gs->character.masteryLimit : 0;

  const game::SkillRank* spiritRank = nullptr;
  if (learned == 0 && gs)
    for (const game::SkillRank* rank : game::grantedSkillRanks(*tree, gs->inventory, game::systemNowMs()))
      if (rank->chainCode == code) spiritRank = rank;

  const game::SkillRank* shown = spiritRank;
  const game::SkillRank* next = nullptr;
  std::string conditionKey;
  if (!spiritRank) {
    const game::SkillRank* current = learned > 0 ? tree->findRankWithin(code, learned, limit) : nullptr;
    next = tree->findRankWithin(code, learned + 1, limit);
    const game::SkillRank* base = nullptr;
    if (const std::vector<game::SkillRank>* ranks = tree->ranksOf(code))
      for (const game::SkillRank& rank : *ranks)
        if (rank.id == skill.id) base = &rank;
    if (!base) base = tree->rankById(skill.id);
    shown = current ? current : next ? next : base;
    if (next) conditionKey = learned > 0 ? "PARAM_CONDITION_OF_NEXT_LEVEL" : "PARAM_CONDITION_OF_LEARN";
    if (!shown) return shortForm(host, skill, remainingCooldownMs);
  }

  const std::string lv = host.uiText("UIIT_STT_LEVEL_LV", "Lv");
  std::vector<TipLine> lines;
  std::string name;
  if (std::optional<game::SkillEntry> record =
          host.catalog ? host.catalog->entry28ById(shown->id) : std::nullopt)
    name = skillName(host, *record);
  else
    name = shown->displayName.empty() ? code : shown->displayName;
  lines.push_back(TipLine{
      {TipSpan{name + " " + lv + " " + std::to_string(std::max(1, shown->level)), kTitleColour, true}},
      true});
  lines.emplace_back();
  lines.push_back(tipLineOf(shown->active == 0 ? host.uiText("PARAM_PASSIVE_SKILL", "Passive")
                                               : host.uiText("PARAM_ACTIVE_SKILL", "Active"),
                            kNormalColour));
  if (shown->hpCost > 0)
    lines.push_back(tipLineOf(
        replaceFirstPercentD(host.uiText("PARAM_REQ_HP", "Consumed HP: %d"), std::to_string(shown->hpCost)),
        kNormalColour));
  if (shown->mpCost > 0)
    lines.push_back(tipLineOf(
        replaceFirstPercentD(host.uiText("PARAM_REQ_MP", "Consumed MP: %d"), std::to_string(shown->mpCost)),
        kNormalColour));
  std::string weapons;
  for (int number : shown->weaponTypes) {
    std::string_view key, fallback;
    if (!weaponTypeKey(number, key, fallback)) continue;
    if (!weapons.empty()) weapons += ", ";
    weapons += host.uiText(key, fallback);
  }
  if (!weapons.empty())
    lines.push_back(
        tipLineOf(host.uiText("PARAM_REQ_WEAPON_TYPE", "Used weapon") + ": " + weapons, kNormalColour));

  if (const game::SkillText* text = tree->entryById(shown->id)) {
    if (!text->description.empty()) {
      std::vector<TipLine> description = skillDescriptionLines(host.gameText(text->description));
      if (!description.empty()) {
        lines.emplace_back();
        for (TipLine& line : description) lines.push_back(std::move(line));
      }
    }
    if (!text->paramKeys.empty()) {
      lines.emplace_back();
      for (size_t i = 0; i < text->paramKeys.size(); ++i) {
        std::string line =
            expandSkillParam(host, i < text->paramTemplates.size() ? text->paramTemplates[i] : std::string());
        if (line.empty()) line = host.gameText(text->paramKeys[i]);
        lines.push_back(tipLineOf(line, kNormalColour));
      }
    }
  }

  if (next && !conditionKey.empty() && gs) {
    std::vector<TipLine> conditions;
    auto colour = [](bool met) { return std::string(met ? kNormalColour : kBadColour); };
    for (const auto& [masteryId, level] : next->masteryRequirements) {
      const std::string idText = std::to_string(masteryId);
      const game::MasteryRecord* mastery = tree->mastery(masteryId);
      const std::string masteryName = mastery ? host.uiText(mastery->nameKey, idText) : idText;
      conditions.push_back(
          tipLineOf(host.uiText("PARAM_MASTERY_LEVEL", "Mastery level") + " : " + masteryName + " Lv " +
                        std::to_string(level),
                    colour(masteryLevelOf(gs->skills.masteries, int32_t(masteryId)) >= level)));
    }
    if (next->requiredStrength > 0)
      conditions.push_back(
          tipLineOf(host.uiText("PARAM_STR", "Str") + " : " + std::to_string(next->requiredStrength),
                    colour(gs->character.strength >= next->requiredStrength)));
    if (next->requiredIntellect > 0)
      conditions.push_back(
          tipLineOf(host.uiText("PARAM_INT", "Int") + " : " + std::to_string(next->requiredIntellect),
                    colour(gs->character.intellect >= next->requiredIntellect)));
    int counter = 0;
    for (const auto& [skillId, level] : next->requiredSkills) {
      const std::string chain = tree->chainOf(skillId);
      if (chain.empty()) continue;
      const int reqLevel = std::max(1, int(level));
      const game::SkillRank* rank = tree->findRank(chain, reqLevel);
      if (!rank)
        if (const std::vector<game::SkillRank>* ranks = tree->ranksOf(chain); ranks && !ranks->empty())
          rank = &ranks->front();
      if (!rank) continue;
      std::string rankName = rank->displayName;
      if (host.catalog)
        if (std::optional<game::SkillEntry> record = host.catalog->entry28ById(rank->id))
          rankName = skillName(host, *record);
      const game::SkillEntry* own = gs->skills.findSkill(chain);
      const int ownLevel = own ? own->level : 0;
      conditions.push_back(tipLineOf(host.uiText("PARAM_REQ_PREV_SKILL", "Required skill") +
                                         std::to_string(++counter) + " : " + rankName + " " + lv + " " +
                                         std::to_string(reqLevel),
                                     colour(ownLevel >= reqLevel)));
    }
    if (next->requiredSkillPoints > 0)
      conditions.push_back(tipLineOf(host.uiText("PARAM_REQ_SP", "Required skillpoint") + " : " +
                                         game::formatThousands(uint64_t(next->requiredSkillPoints)),
                                     colour(gs->character.skillPoints >= next->requiredSkillPoints)));
    if (!conditions.empty()) {
      lines.emplace_back();
      lines.push_back(tipLineOf(
          host.uiText(conditionKey, conditionKey == "PARAM_CONDITION_OF_LEARN" ? "Acquisition condition"
                                                                               : "Next level condition"),
          kNormalColour));
      for (TipLine& line : conditions) lines.push_back(std::move(line));
    }
  }

  double cd = 0;
  if (learned == 0) {
    if (gs) cd = gs->skills.cooldownRemaining(code, steadyNowMs()) / 1000.0;
    if (host.sources && host.sources->skillCooldownSeconds)
      cd = std::max(cd, host.sources->skillCooldownSeconds(code));
    cd = std::max(cd, 0.0);
  }
  const game::SkillRank* reuseRank = spiritRank ? spiritRank : (cd > 0 ? shown : nullptr);
  if (reuseRank) {
    double seconds = 0;
    if (cd > 0)
      seconds = std::ceil(cd);
    else if (reuseRank->reuseMs != 0)
      seconds = std::trunc(reuseRank->reuseMs / 1000.0);
    if (cd > 0 || reuseRank->reuseMs != 0) {
      lines.emplace_back();
      lines.push_back(tipLineOf(host.uiText("UIIT_STT_ITEM_FORMAT_COOLTIME", "Reuse time") + " " +
                                    game::formatDuration(seconds * 1000.0, durationWords(host), 2, false),
                                cd > 0 ? kBadColour : kNormalColour));
    }
  }

  if (spiritRank && gs) {
    if (const game::ItemStack* spirit = gs->inventory.avatarAt(4)) {
      std::optional<game::ItemTipData> tip;
      if (host.itemTips)
        if (std::optional<game::ItemInfo> info = game::itemInfoFor(gs->inventory, *spirit))
          tip = host.itemTips->find(info->id);
      lines.emplace_back();
      for (TipLine& line : diroduLines(host, spirit, tip ? &*tip : nullptr)) lines.push_back(std::move(line));
    }
  }

  std::string out = itemTooltipMarkup(lines);
  constexpr std::string_view kItemSign = "src=\"interface/ifcommon/com_itemsign\"";
  if (const size_t at = out.find(kItemSign); at != std::string::npos)
    out.replace(at, kItemSign.size(), "src=\"interface/ifcommon/com_itemsign_skill\"");
  return out;
}

}  // namespace vantrel::ui
