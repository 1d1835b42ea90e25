// Abnormal-state and PK tooltips, and the abnormal-state table the HUD's
// state cells also read their icons from.
#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>

#include "core/text.h"
#include "game/state/game_state.h"
#include "game/text/formatting.h"
#include "game/text/string_table.h"
#include "ui/src/framework/rml_utils.h"
#include "ui/src/framework/window_host.h"
#include "ui/src/hud/hud_data.h"
#include "ui/src/hud/hud_tooltips.h"
#include "ui/src/hud/tooltip_primitives.h"

namespace vantrel::ui {
namespace {

constexpr std::array<AbnormalStateRow, 23> kAbnormalStates = {{
    {"stun", "icon/stateodd/s_stun_icon", "STUN", "PARAM_ETC"},
    {"freeze", "icon/stateodd/s_freeze_icon", "FZ", "PARAM_RESTRICTION"},
    {"frostbite", "icon/stateodd/s_frostbite_icon", "FB", "PARAM_RESTRICTION"},
    {"electric-shock", "icon/stateodd/s_electricshock_icon", "ES", "PARAM_WEAKLY"},
    {"poison", "icon/stateodd/s_poisoning_icon", "PS", "PARAM_WEAKLY"},
    {"zombie", "icon/stateodd/s_zombi_icon", "ZB", "PARAM_CURSING"},
    {"sleep", "icon/stateodd/s_sleep_icon", "SLEEP", "PARAM_RESTRICTION"},
    {"root", "icon/stateodd/s_root_icon", "ROOT", "PARAM_RESTRICTION"},
    {"myopia", "icon/stateodd/s_myopia_icon", "MYOPIA", "PARAM_CURSING"},
    {"impotent", "icon/stateodd/s_powerless_icon", "CURSE_STR", "PARAM_WEAKLY"},
    {"division", "icon/stateodd/s_dissociation_icon", "CURSE_INT", "PARAM_WEAKLY"},
    {"decay", "icon/stateodd/s_decay_icon", "CURSE_PD", "PARAM_WEAKLY"},
    {"weaken", "icon/stateodd/s_weakness_icon", "CURSE_MD", "PARAM_WEAKLY"},
    {"cshp", "icon/stateodd/s_panic_icon", "CURSE_HP", "PARAM_CURSING"},
    {"csmp", "icon/stateodd/s_combustion_icon", "CURSIE_MP", "PARAM_CURSING"},
    {"darkness", "icon/stateodd/s_dark_icon", "DN", "PARAM_WEAKLY"},
    {"dull", "icon/stateodd/s_blunting_icon", "SLOW", "PARAM_RESTRICTION"},
    {"fear", "icon/stateodd/s_fear_icon", "FEAR", "PARAM_CURSING"},
    {"burn", "icon/stateodd/s_burn_icon", "BU", "PARAM_WEAKLY"},
    {"bleed", "icon/stateodd/s_bleeding_icon", "BLOOD", "PARAM_WEAKLY"},
    {"chaos", "icon/stateodd/s_confusion_icon", "CHAOS", "PARAM_CURSING"},
    {"disease", "icon/stateodd/s_disease_icon", "DISEASE", "PARAM_CURSING"},
    {"time-bomb", "icon/stateodd/s_incubation_icon", "TIME_BOMB", "PARAM_CURSING"},
}};

std::string lookup(const WindowHost& host, std::string_view key, std::string_view fallback) {
  return host.strings ? std::string(host.strings->lookup(key, fallback)) : std::string(fallback);
}

// A PK figure truncated toward zero; NaN and infinities as 0.
std::string pkNumber(double value) {
  if (!std::isfinite(value)) return "0";
  return std::to_string(saturatingCast<int64_t>(value));
}

std::string uiFormat(const WindowHost& host, const std::string& key, const std::vector<std::string>& args) {
  return game::formatText(lookup(host, "ui." + key, key), args);
}

bool isAsciiDigit(char c) {
  return c >= '0' && c <= '9';
}

// The first "(" followed by digits, optional blanks and "level)" in any case
// becomes the digits and " point)".
std::string levelToPoint(std::string text) {
  for (size_t open = text.find('('); open != std::string::npos; open = text.find('(', open + 1)) {
    size_t i = open + 1;
    while (i < text.size() && isAsciiDigit(text[i])) ++i;
    if (i == open + 1) continue;
    const size_t digitsEnd = i;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    constexpr std::string_view kLevel = "level)";
    if (text.size() - i < kLevel.size()) continue;
    bool match = true;
    for (size_t k = 0; k < kLevel.size(); ++k)
      if (std::tolower(static_cast<unsigned char>(text[i + k])) != kLevel[k]) match = false;
    if (!match) continue;
    text.replace(open + 1, i + kLevel.size() - open - 1,
                 text.substr(open + 1, digitsEnd - open - 1) + " point)");
    break;
  }
  return text;
}

}  // namespace

const std::array<StateValueLabel, 12> stateValueLabels = {{
    {"impotent", "UIIT_STT_DAMAGE", "Damage", true, -1},
    {"division", "", "Damage taken", true, +1},
    {"decay", "PARAM_PD", "Phy. def. pwr.", false, -1},
    {"weaken", "PARAM_MD", "Mag. def. pwr.", false, -1},
    {"darkness", "PARAM_HR", "Attack rate", true, -1},
    {"electric-shock", "PARAM_ER", "Parry rate", true, -1},
    {"myopia", "PARAM_RU", "Range", true, -1},
    {"cshp", "PARAM_HEAL_HP", "HP recovery", true, -1},
    {"csmp", "PARAM_HEAL_MP", "MP recovery", true, -1},
    {"poison", "UIIT_STT_DAMAGE", "Damage", false, 0},
    {"burn", "UIIT_STT_DAMAGE", "Damage", false, 0},
    {"bleed", "UIIT_STT_DAMAGE", "Damage", false, 0},
}};

const AbnormalStateRow* abnormalStateInfo(std::string_view code) {
  for (const AbnormalStateRow& row : kAbnormalStates)
    if (row.code == code) return &row;
  return nullptr;
}

std::string stateTooltip(const WindowHost& host, const HudStatusEffect& state) {
  const AbnormalStateRow* row = abnormalStateInfo(state.name);
  if (!row) return {};
  const std::string tag(row->tag);
  const std::string group(row->group);

  std::string title = lookup(host, "ui.PARAM_" + tag, tag);
  if (state.value1 > 0)
    title += " " + std::to_string(state.value1) + " " + lookup(host, "ui.UIIT_STT_GRADE", "Level");
  std::string out = tipLines(title, "bt-l");
  out += tipLines(lookup(host, "ui." + group, group) + " " +
                      lookup(host, "ui.UIIT_STT_MACROPOTION_ABNORMAL", "Abnormal status"),
                  "bt-l");

  std::string description = lookup(host, "ui.DE_UIIT_MSG_STATE_SKILL_CURSING_" + tag, "");
  for (size_t at = 0; (at = description.find("\\n", at)) != std::string::npos; ++at)
    description.replace(at, 2, "\n");
  if (!description.empty()) {
    out += kTipGap;
    out += tipLines(description, "bt-l");
  }

  if (state.value2 > 0) {
    const std::string v = std::to_string(std::min(state.value2, 65535));
    const auto label = std::find_if(stateValueLabels.begin(), stateValueLabels.end(),
                                    [&](const StateValueLabel& l) { return l.code == state.name; });
    std::string text;
    if (label != stateValueLabels.end()) {
      text = label->labelKey.empty() ? lookup(host, "st.damage_taken", label->english)
                                     : lookup(host, "ui." + std::string(label->labelKey), label->english);
      text += " " + v;
      if (label->percent) text += "%";
      if (label->direction > 0) text += " " + lookup(host, "ui.PARAM_INCREASE", "Increase");
      if (label->direction < 0) text += " " + lookup(host, "ui.PARAM_DECREASE", "Reduce");
    } else {
      text = lookup(host, "ui.PARAM_POWER", "Effect") + " " + v;
    }
    out += kTipGap;
    out += tipLines(text, "bt-l");
  }

  if (state.secondsLeft >= 0) {
    out +=
        tipLines(lookup(host, "ui.UIIT_STT_REMAIN_TIME", "Remaining time") + ": " +
                     game::formatDuration(double(state.secondsLeft) * 1000.0, durationWords(host), 2, false),
                 "bt-l");
  }
  return out;
}

std::string pkTooltip(const WindowHost& host) {
  game::PvpStatus pvp;
  if (host.game) pvp = host.game->character.pvp;

  std::vector<std::string> lines;
  if (pvp.state == 2)
    lines.push_back(levelToPoint(
        uiFormat(host, "UIIT_TOOLTIP_PK_PENALTY_TIME", {pkNumber(pvp.pkGrade), pkNumber(pvp.murderPoints)})));
  lines.push_back(uiFormat(host, "UIIT_TOOLTIP_PK_DAY", {pkNumber(pvp.dailyPk), "15"}));
  lines.push_back(uiFormat(host, "UIIT_TOOLTIP_PK_TOTAL", {pkNumber(pvp.pkGrade), "15"}));

  std::string out;
  for (const std::string& line : lines) out += tipLines(line, "bt-l");
  if (pvp.state != 2) return out;

  static constexpr const char* kRestrictions[] = {
      "UIIT_MSG_STRGERR_MURDERER_CANT_USE_PORTAL_SCROLL",
      "UIIT_MSG_STRGERR_MURDERER_CANT_SUMMON_VEHICLE",
      "UIIT_MSG_INTERACTION_FAIL_MURDERER_CAN_USE_PORTAL_STRUCTURE",
      "UIIT_MSG_FLEAMARKET_ERR_CANT_OPEN_MARKET_MURDERER",
      "UIIT_MSG_JOBITEM_WEAR_ERR_CHAO",
  };
  std::vector<std::string> restrictions;
  for (const char* key : kRestrictions) restrictions.push_back(uiFormat(host, key, {}));
  restrictions.push_back(
      lookup(host, "hud.pktown", "In towns you lose HP every 4 seconds and HP does not regenerate."));
  for (const std::string& text : restrictions)
    out += "<div class=\"bt-l\" style=\"color: #ffb0b0;\">" + rmlSafeText("- " + text) + "</div>";
  return out;
}

}  // namespace vantrel::ui
