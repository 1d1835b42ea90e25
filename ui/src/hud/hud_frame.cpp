// The HUD frame update: the entry gate and the section order, the player
// plate, the target frame with its buffs, the target actions and the attack
// marks. Every write goes through the view's change-detecting setters.
#include <algorithm>
#include <cmath>
#include <string>

#include "core/text.h"
#include "ui/src/framework/rml_utils.h"
#include "ui/src/hud/hud_tooltips.h"
#include "ui/src/hud/hud_view.h"
#include "ui/src/integration/hud_art_pack.h"

namespace vantrel::ui {
namespace {

constexpr const char* kGemPictures[] = {"tw_gem_weak2",      "tw_gem_weak1",   "tw_gem_normal",
                                        "tw_gem_strong1",    "tw_gem_strong2", "tw_gem_player",
                                        "tw_gem_wanted_rank"};
constexpr const char* kRarityPictures[] = {"tw_icon_champion", "tw_icon_unique", "tw_icon_giant",
                                           "tw_icon_titan",    "tw_icon_elite",  "tw_icon_normal",
                                           "tw_icon_normal"};

// A rounded value as an integer: not finite gives 0, beyond the range the limit.
long long roundedInt(double value) {
  if (!std::isfinite(value)) return 0;
  return saturatingCast<long long>(std::round(value));
}

bool contains(const std::vector<std::string>& words, std::string_view word) {
  return std::find(words.begin(), words.end(), word) != words.end();
}

bool artPackHolds(const std::string& name) {
  return !name.empty() && currentHudArtPack && currentHudArtPack->find(name);
}

}  // namespace

// Decimal with a comma every three digits from the right; the sign stays bare.
std::string groupedNumber(long long value) {
  const bool negative = value < 0;
  const unsigned long long magnitude =
      negative ? 0ULL - (unsigned long long)value : (unsigned long long)value;
  const std::string digits = std::to_string(magnitude);
  std::string out = negative ? "-" : "";
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

void HudView::update(const HudData& data, double clockSeconds) {
  if (!root || !laidOut) return;
  if (data.battleRoyaleMatch != minimapReplaced) {
    minimapReplaced = data.battleRoyaleMatch;
    layoutMinimap();
    setShown(element("hunt"), !minimapReplaced);
  }
  const double minutes = std::isfinite(clockSeconds) ? std::floor(clockSeconds / 60) : 0;
  const int32_t minute = saturatingCast<int32_t>(minutes);
  if (!plateDirty && minute == plateMinute) return;
  plateDirty = false;
  plateMinute = minute;

  updatePlate(data);
  updateTarget(data);
  updateReadouts(data, clockSeconds);
  updateBuffsAndParty(data);
  updatePanels(data);
  updateSlots(data);
  targetPanel = {targetAnchor.y, targetAnchor.valid ? targetAnchor.x : -1.0f};
}

void HudView::updatePlate(const HudData& data) {
  setRml(element("name"), data.playerName);
  setRml(element("portrait-letter"), firstCharacter(data.playerName));
  const bool face = artPackHolds(data.portrait);
  rml::Element* faceElement = element("portrait-face");
  setShown(faceElement, face);
  if (face) setAttr(faceElement, "src", data.portrait);
  setShown(element("portrait-letter"), !face);
  setRml(element("level"), "Lv." + std::to_string(data.level));

  static constexpr std::string_view kOrbs[] = {"horb0", "horb1", "horb2", "horb3", "horb4"};
  for (int k = 0; k < 5; ++k) setShown(element(kOrbs[k]), (uint32_t(data.berserkPips) >> k) & 1u);
  rml::Element* ring = element("hwan-ring");
  setShown(ring, data.berserkReady);
  if (ring) ring->SetClass("active", data.berserkActive);
  setShown(element("hwan-face"), data.berserkActive);
  setShown(element("hwan-glow"), data.berserkActive);
  setShown(element("pk-skull"), data.pkFlagged);

  const bool fort = !data.fortressStatus.empty();
  const bool grade = !data.battleRankIcon.empty();
  setShown(element("fort-info"), fort);
  setShown(element("battle-grade"), grade);
  if (grade) setAttr(element("battle-grade-sk"), "src", data.battleRankIcon);
  const bool column = fort || grade;
  if (column != bool(layout.shiftBuffGrid)) {
    layout.shiftBuffGrid = column ? 1 : 0;
    const float width = rect("plate").w - (column ? 24 * layout.scale : 0.0f);
    layout.buffColumns = game::iconGridColumns(width, layout.scale);
    layoutBuffs(buffCount, stateCount);
  }
  setShown(element("stat-up"), data.statPointsAvailable);

  const auto bar = [this](const char* fill, const char* text, float current, float maximum) {
    const bool known = std::isfinite(maximum) && maximum > 0;
    const double width = known && std::isfinite(current) ? std::round(double(current) * 100 / maximum) : 0;
    setStyle(element(fill), "width", formatPercent(width));
    setRml(element(text),
           known ? std::to_string(roundedInt(current)) + " / " + std::to_string(roundedInt(maximum))
                 : std::string("\u2014"));
  };
  bar("hp-fill", "hp-text", data.hp, data.maxHp);
  bar("mp-fill", "mp-text", data.mp, data.maxMp);
  const float sp =
      std::isfinite(data.skillExpFraction) ? std::clamp(data.skillExpFraction, 0.0f, 1.0f) : 0.0f;
  setStyle(element("sp-fill"), "width", formatPercent(double(sp) * 100));
  setRml(element("sp-num"), groupedNumber(data.skillPoints));
}

void HudView::updateTarget(const HudData& data) {
  const float s = hudScale;
  rml::Element* target = element("target");
  setShown(target, data.targetShown);
  game::Rect frame;
  float rarityRow = 0;
  if (data.targetShown) {
    frame = rect(data.targetIsPlayer ? "target-wide" : "target");
    place("target", frame);
    setRml(element("target-name"), data.targetName);
    setRml(element("target-level"),
           data.targetLevel >= 1 ? "Lv." + std::to_string(data.targetLevel) : std::string());
    const bool gem = data.targetLevelClass >= 0 && data.targetLevelClass <= 6;
    const bool rarity = data.targetRank >= 1 && data.targetRank <= 7;
    const bool siege = !data.targetIsPlayer && (data.targetObjectKind == 1 || data.targetObjectKind == 2);
    if (target) {
      target->SetClass("gem", gem);
      target->SetClass("rar", rarity);
    }

    rml::Element* name = element("target-name");
    const float right = data.targetLevel >= 1 || siege ? 88.0f : 40.0f;
    setStyle(name, "right", formatValue(right, 3, "rem"));
    const float gemRoom = gem ? 26.0f : 10.0f;
    const float room = frame.w - (right + gemRoom) * s;
    const float base = 13 * s;
    const float width = data.targetName.empty() ? 0 : textWidthDp(data.targetName, base, false, safeRatio());
    float size = base;
    if (width > room && width > 0 && room > 0)
      size = std::max(std::floor(base * room / width * 2) / 2, 0.6f * base);
    setStyle(name, "font-size", formatDp(size));

    setShown(element("target-gem"), gem);
    setShown(element("target-siege-d"), siege);
    setShown(element("target-rar"), rarity);
    if (gem) setAttr(element("target-gem"), "src", kGemPictures[data.targetLevelClass]);
    if (rarity) {
      setAttr(element("target-rarity"), "src", kRarityPictures[data.targetRank - 1]);
      setRml(element("target-rarity-text"), data.targetRankLine);
    }
    rarityRow = rarity ? 14 * s : 0;

    setShown(element("target-hp"), data.targetHasHp);
    double hp = 0;
    if (std::isfinite(data.targetMaxHp) && data.targetMaxHp > 0 && std::isfinite(data.targetHp))
      hp = std::clamp(double(data.targetHp) / data.targetMaxHp, 0.0, 1.0) * 100;
    setStyle(element("target-hp-fill"), "width", formatPercent(hp));

    // Buffs and states; a state the table does not know is neither drawn nor counted.
    std::vector<const HudBuff*> kept;
    for (const HudBuff& b : data.targetBuffs)
      if (b.statusName.empty() || abnormalStateInfo(b.statusName)) kept.push_back(&b);
    const int columns = data.targetIsPlayer ? 11 : 8;
    const int limit = data.targetIsPlayer ? 22 : 16;
    const int n = int(kept.size());
    const bool overflow = n > limit;
    const int shownCount = overflow ? limit - 1 : n;
    const int slots = shownCount + (overflow ? 1 : 0);
    const int rows = slots > 0 ? (slots - 1) / columns + 1 : 0;
    targetBuffRows = rows;
    rml::Element* tbuffs = element("tbuffs");
    setShown(tbuffs, rows > 0);
    if (rows > 0 && tbuffs) {
      const std::vector<rml::Element*>& iconCells = targetIconCells_;
      const std::vector<rml::Element*>& skinCells = targetSkinCells_;
      const size_t count = std::max(iconCells.size(), skinCells.size());
      for (size_t i = 0; i < count; ++i) {
        const HudBuff* entry = int(i) < shownCount ? kept[i] : nullptr;
        const std::string left = formatValue(double(int(i) % columns) * 19, 2, "rem");
        const std::string top = formatValue(double(int(i) / columns) * 19, 2, "rem");
        if (i < iconCells.size()) {
          rml::Element* icon = iconCells[i];
          const bool on = entry && entry->statusName.empty();
          setShown(icon, on);
          if (on) {
            setStyle(icon, "left", left);
            setStyle(icon, "top", top);
            setAttr(icon, "iid", std::to_string(entry->refId));
          }
        }
        if (i < skinCells.size()) {
          rml::Element* skin = skinCells[i];
          const bool on = entry && !entry->statusName.empty();
          setShown(skin, on);
          if (on) {
            setStyle(skin, "left", left);
            setStyle(skin, "top", top);
            setAttr(skin, "src", std::string(abnormalStateInfo(entry->statusName)->icon));
          }
        }
      }
      rml::Element* more = element("tb-more");
      const int hidden = n - shownCount;
      setRml(more, hidden >= 1 ? "+" + std::to_string(hidden) : std::string());
      setShown(more, hidden >= 1);
      setStyle(more, "left", formatValue(double(shownCount % columns) * 19, 2, "rem"));
      // "tb-more" sits beside the grid in the frame, whose top is 50 rem.
      setStyle(more, "top", formatValue(50 + double(shownCount / columns) * 19, 2, "rem"));
      setStyle(tbuffs, "height", formatValue(double(rows - 1) * 19 + 16, 2, "rem"));
    } else {
      setShown(element("tb-more"), false);
    }
    const float extra = rarityRow + float(rows) * 21 * s;
    setStyle(target, "height", formatDp(game::roundToFraction(frame.h + extra, safeRatio())));
    targetAnchor = {true, frame.y + frame.h + extra, frame.x + frame.w / 2};
  } else {
    targetBuffRows = 0;
    targetAnchor = {false, rect("plate").y - 4 * layout.scale + 12, -1};
  }
  updateTargetActions(data, frame, rarityRow);
  const bool mark = data.targetShown && data.targetHostile;
  setShown(element("attack-mark"), mark);
  setShown(element("attack-glow"), mark);
}

void HudView::updateTargetActions(const HudData& data, const game::Rect& frame, float rarityRow) {
  const float s = hudScale;
  rml::Element* actions = element("tactions");
  rml::Element* moreList = element("tmorelist");
  rml::Element* skills = element("tskills");
  if (!data.targetShown) {
    setShown(actions, false);
    setShown(moreList, false);
    setShown(skills, false);
    targetMoreOpen = targetSkillsOpen = targetSkillsPending = false;
    return;
  }
  if (data.targetName != lastTargetName) {
    lastTargetName = data.targetName;
    targetMoreOpen = targetSkillsOpen = false;
  }
  const std::vector<std::string>& words = data.targetPrompts;
  setShown(actions, !words.empty());
  if (words.empty()) {
    setShown(moreList, false);
    setShown(skills, false);
    targetSkillsOpen = false;
    return;
  }
  const float top = frame.y + frame.h + rarityRow + float(targetBuffRows) * 21 * s + 6 * s;
  const float left = snap(frame.x - 20 * s);
  const float width = frame.w + 40 * s;
  placeBox(actions, left, snap(top), width, 44 * s, "dp");
  targetAnchor.y = top + 44 * s;
  for (const char* word : {"party", "exchange", "whisper", "buff"})
    setShown(element(std::string("ta-") + word), contains(words, word));
  bool more = false;
  for (const char* word : {"trace", "friend", "guildInvite", "stall"}) {
    const bool on = contains(words, word);
    more = more || on;
    setShown(element(std::string("tm-") + word), on);
  }
  rml::Element* moreButton = element("ta-more");
  if (!more) targetMoreOpen = false;
  setShown(moreButton, more);
  setShown(moreList, more && targetMoreOpen);
  if (more && targetMoreOpen) placeBox(moreList, left, snap(top + 48 * s), width, 46 * s, "dp");
  if (moreButton) moreButton->SetClass("on", more && targetMoreOpen);

  const bool buff = contains(words, "buff");
  if (targetSkillsPending && buff) {
    targetSkillsOpen = true;
    targetSkillsPending = false;
    targetMoreOpen = false;
    setShown(moreList, false);
    if (moreButton) moreButton->SetClass("on", false);
  }
  if (!buff || data.targetBuffSkills.empty()) targetSkillsOpen = false;
  if (targetSkillsOpen) {
    setShown(skills, true);
    std::string key, markup;
    for (size_t i = 0; i < data.targetBuffSkills.size(); ++i) {
      const TargetBuffSkill& skill = data.targetBuffSkills[i];
      const float cooldown = std::isfinite(skill.cooldown) ? skill.cooldown : 0.0f;
      key += skill.key + ":" + std::to_string(saturatingCast<int>(double(cooldown) * 200)) +
             (skill.lacksMana ? "d" : "n") + ";";
      markup += "<div class=\"tsk btn";
      if (skill.lacksMana) markup += " dim";
      markup += "\" data-action=\"tskill:" + std::to_string(i) + "\" data-press=\"1\">";
      if (skill.icon != -1) markup += "<icon iid=\"" + std::to_string(skill.icon) + "\"/>";
      markup += "<sweep frac=\"" + formatValue(std::clamp(cooldown, 0.0f, 1.0f), 3) +
                "\" color=\"#080810b8\"/></div>";
    }
    if (key != targetSkillsKey) {
      targetSkillsKey = key;
      if (rml::Element* panel = element("tskpanel")) {
        panel->SetInnerRML(markup);
        ++documentWrites;
      }
    }
    placeBox(skills, left, snap(top + 48 * s), width, 46 * s, "dp");
  } else {
    setShown(skills, false);
    targetSkillsKey.clear();
  }
  if (rml::Element* buffButton = element("ta-buff")) buffButton->SetClass("on", targetSkillsOpen);
}

void HudView::toggleUniqueTracker() {
  if (uniqueSqueezed)
    uniqueExpanded = !uniqueExpanded;
  else
    uniqueCollapsed = !uniqueCollapsed;
  plateDirty = true;
}

void HudView::targetWord(std::string_view word) {
  if (word == "more") {
    targetMoreOpen = !targetMoreOpen;
    if (targetMoreOpen) targetSkillsOpen = false;
  } else if (word == "buff") {
    targetSkillsOpen = !targetSkillsOpen;
    if (targetSkillsOpen) targetMoreOpen = false;
  } else {
    targetMoreOpen = targetSkillsOpen = false;
  }
  plateDirty = true;
}

void HudView::requestTargetSkills() {
  targetSkillsPending = true;
  plateDirty = true;
}

void HudView::pageSwitched() {
  slotNamesPending = true;
  slotNamesFromPage = currentPage;
  plateDirty = true;
}

}  // namespace vantrel::ui
