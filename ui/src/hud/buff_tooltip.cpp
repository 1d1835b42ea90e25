// Buff tooltips: the parameter lines of item buffs, the lines of time-limited
// services and the plain buff with its target, wall and remaining time.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>

#include "core/text.h"
#include "game/data/catalog.h"
#include "game/state/game_state.h"
#include "game/text/formatting.h"
#include "game/text/string_table.h"
#include "ui/src/framework/window_host.h"
#include "ui/src/hud/buff_texts.h"
#include "ui/src/hud/hud_data.h"
#include "ui/src/hud/hud_tooltips.h"
#include "ui/src/hud/tooltip_primitives.h"

namespace vantrel::ui {
namespace {

constexpr int32_t packCode(std::string_view name) {
  int32_t code = 0;
  for (char c : name) code = int32_t((uint32_t(code) << 8) | uint8_t(c));
  return code;
}

struct ParamCode {
  int32_t code;
  int arguments;
};

constexpr std::array<ParamCode, 11> kParamCodes = {{
    {packCode("cbuf"), 0},
    {packCode("nbuf"), 0},
    {packCode("dura"), 1},
    {packCode("dru"), 2},
    {packCode("odar"), 2},
    {packCode("er"), 2},
    {packCode("hr"), 2},
    {packCode("luck"), 1},
    {packCode("alcu"), 1},
    {packCode("stri"), 2},
    {packCode("inti"), 2},
}};

// x in decimal without separators.
std::string n(int64_t x) {
  return std::to_string(x);
}

// floor(max(x, 0)) in decimal.
std::string whole(double x) {
  return std::to_string(saturatingCast<int64_t>(std::floor(std::max(x, 0.0))));
}

std::string lookup(const WindowHost& host, std::string_view key, std::string_view fallback) {
  return host.strings ? std::string(host.strings->lookup(key, fallback)) : std::string(fallback);
}

std::string renderLines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) {
    if (line.empty())
      out += kTipGap;
    else
      out += tipLines(line, "bt-l");
  }
  return out;
}

// Every "%%" replaced by "%" until none is left.
std::string collapsePercents(std::string text) {
  size_t at;
  while ((at = text.find("%%")) != std::string::npos) text.erase(at, 1);
  return text;
}

std::string remainingLine(const WindowHost& host, double remainingSec) {
  const int64_t ms = saturatingCast<int64_t>(std::floor(remainingSec * 1000.0));
  const std::string remaining = host.uiText("UIIT_STT_REMAIN_TIME", "Remaining time");
  const std::string day = host.uiText("PARAM_DAY", "Day");
  const std::string hour = host.uiText("PARAM_HOUR", "Hour");
  const std::string minute = host.uiText("PARAM_MINUTE", "Minute");
  const std::string second = host.uiText("PARAM_SECOND", "Second");
  if (ms >= 3600000)
    return remaining + ": " + n(ms / 86400000) + day + " " + n((ms % 86400000) / 3600000) + hour + " " +
           n((ms % 3600000) / 60000) + minute;
  if (ms >= 60000) return remaining + " " + n(ms / 60000) + minute + " " + n((ms % 60000) / 1000) + second;
  return remaining + " " + n(ms / 1000) + second;
}

}  // namespace

std::vector<std::string> buffParamLines(const WindowHost& host, const std::string& key, double remainingSec,
                                        bool premium) {
  const BuffText* entry = buffTextTable(host.dataDir, key);
  if (!entry || entry->params.empty()) return {};

  // Decode the stream; a repeated code replaces its arguments.
  std::map<int32_t, std::array<int32_t, 2>> args;
  const std::vector<int32_t>& p = entry->params;
  for (size_t i = 0; i < p.size();) {
    const int32_t value = p[i++];
    if (value == 0) continue;
    const auto known = std::find_if(kParamCodes.begin(), kParamCodes.end(),
                                    [value](const ParamCode& c) { return c.code == value; });
    if (known == kParamCodes.end()) return {};
    std::array<int32_t, 2> taken{0, 0};
    for (int k = 0; k < known->arguments; ++k) taken[k] = i + k < p.size() ? p[i + k] : 0;
    args[value] = taken;
    i += size_t(known->arguments);
  }
  auto find = [&args](std::string_view name) -> const std::array<int32_t, 2>* {
    auto it = args.find(packCode(name));
    return it == args.end() ? nullptr : &it->second;
  };

  const std::string increase = host.uiText("PARAM_INCREASE", "Increase");
  const std::string absorb = host.uiText("PARAM_ABSORB", "Absorption");
  const std::string phys = host.uiText("UIIT_STT_PHY_DAMAGE", "Physical damage");
  const std::string mag = host.uiText("UIIT_STT_MAG_DAMAGE", "Magical damage");
  std::vector<std::string> stats;
  if (const auto* a = find("dura"); a && (*a)[0] != 0) {
    const int64_t ms = (*a)[0];
    const std::string dura = host.uiText("PARAM_DURA", "Continuous hours");
    if (ms <= 9999) {
      char number[32];
      std::snprintf(number, sizeof number, "%.1f", double(ms) / 1000.0);
      stats.push_back(dura + " " + number + " " + host.uiText("PARAM_SECOND", "Second"));
    } else if (ms <= 86400000) {
      stats.push_back(dura + " " + n(ms / 1000) + " " + host.uiText("PARAM_SECOND", "Second"));
    } else {
      stats.push_back(dura + " " + n(ms / 86400000) + host.uiText("PARAM_DAY", "Day"));
    }
  }
  if (const auto* a = find("odar")) {
    if ((*a)[0] & 4) stats.push_back(phys + " " + n((*a)[1]) + "% " + absorb);
    if ((*a)[0] & 8) stats.push_back(mag + " " + n((*a)[1]) + "% " + absorb);
  }
  if (const auto* a = find("dru")) {
    if ((*a)[0] != 0) stats.push_back(phys + " " + n((*a)[0]) + "% " + increase);
    if ((*a)[1] != 0) stats.push_back(mag + " " + n((*a)[1]) + "% " + increase);
  }
  auto rateLines = [&](std::string_view code, const std::string& word) {
    if (const auto* a = find(code)) {
      if ((*a)[0] != 0) stats.push_back(word + " " + n((*a)[0]) + " " + increase);
      if ((*a)[1] != 0) stats.push_back(word + " " + n((*a)[1]) + "% " + increase);
    }
  };
  rateLines("hr", host.uiText("PARAM_HR", "Attack rate"));
  rateLines("er", host.uiText("PARAM_ER", "Parry rate"));
  if (const auto* a = find("alcu"))
    stats.push_back(host.uiText("PARAM_ALCU", "Alchemy probability") + " " + n((*a)[0]) + "% " + increase);
  if (const auto* a = find("luck"))
    stats.push_back(host.uiText("PARAM_LUCK", "Lucky") + " " + n((*a)[0]) + "% " + increase);
  const std::string str = host.uiText("PARAM_STR", "Str");
  const std::string intl = host.uiText("PARAM_INT", "Int");
  auto capLines = [&](std::string_view code, const std::string& word) {
    if (const auto* a = find(code)) {
      if ((*a)[0] != 0) stats.push_back(word + " " + n((*a)[0]) + " " + increase);
      if ((*a)[1] != 0) {
        std::string limit = host.uiText("UIIT_STT_EU_PSKILL_LIMIT_APPLY",
                                        "(Currently maximum of target ability's %d%% is applied)");
        if (size_t at = limit.find("%d"); at != std::string::npos) limit.replace(at, 2, n((*a)[1]));
        stats.push_back(collapsePercents(std::move(limit)));
      }
    }
  };
  capLines("stri", str);
  capLines("inti", intl);
  if (premium) {
    stats.push_back(str + " 10 " + increase);
    stats.push_back(intl + " 10 " + increase);
  }

  std::vector<std::string> lines;
  lines.push_back(entry->name);
  lines.emplace_back();
  if (!entry->description.empty()) {
    lines.push_back(host.gameText(entry->description));
    lines.emplace_back();
  }
  if (!stats.empty()) {
    lines.insert(lines.end(), stats.begin(), stats.end());
    lines.emplace_back();
  }
  if (remainingSec >= 0) lines.push_back(remainingLine(host, remainingSec));
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

std::string daysHoursMinutes(double ms) {
  const int64_t total = saturatingCast<int64_t>(std::floor(std::max(ms, 0.0)));
  return n(total / 86400000) + "Day " + n((total % 86400000) / 3600000) + "Hour " +
         n((total % 3600000) / 60000) + "Minute";
}

std::string timeServiceName(const WindowHost& host, const std::string& key) {
  const std::string code = key.size() > 13 ? key.substr(13) : std::string();
  if (host.catalog) {
    if (std::optional<game::ItemInfo> item = host.catalog->itemByCodeName(code)) {
      std::string name = host.itemName(*item);
      if (!name.empty()) return name;
    }
  }
  return code;
}

std::vector<std::string> timeServiceLines(const WindowHost& host, const std::string& key) {
  return timeServiceLines(host, key, game::systemNowMs());
}

std::vector<std::string> timeServiceLines(const WindowHost& host, const std::string& key, double nowMs) {
  if (!host.game) return {};
  const std::string code = key.size() > 13 ? key.substr(13) : std::string();
  const game::TimeService* service = nullptr;
  for (const game::TimeService& s : host.game->character.timeServices)
    if (s.itemCodeName == code) service = &s;
  if (!service) return {};

  const std::string day = lookup(host, "ui.PARAM_DAY", "Day");
  const std::string hour = lookup(host, "ui.PARAM_HOUR", "Hour");
  const std::string minute = lookup(host, "ui.PARAM_MINUTE", "Minute");
  const std::string second = lookup(host, "ui.PARAM_SECOND", "Second");
  const std::string periodLabel = lookup(host, "ui.PARAM_REMAINED_PERIOD", "Left service period");
  auto dhm = [&](double ms) {
    const int64_t total = saturatingCast<int64_t>(std::floor(std::max(ms, 0.0)));
    return n(total / 86400000) + day + " " + n((total % 86400000) / 3600000) + hour + " " +
           n((total % 3600000) / 60000) + minute;
  };

  const double period = service->expiresAt - service->activatedAt;
  const double left = std::max(service->expiresAt - nowMs, 0.0);
  const bool continuous = code.starts_with("ITEM_ETC_E080723_SKILL_EXP_") ||
                          (period > 0 && std::round(period) == service->dailyBattleTimeMs);
  std::vector<std::string> lines;
  if (continuous) {
    const std::string dura = lookup(host, "ui.PARAM_DURA", "Continuous hours");
    lines.push_back(
        dura + ": " +
        (period / 1000 > 60000 ? whole(period / 3600000) + hour : whole(period / 60000) + minute));
    lines.emplace_back();
    lines.push_back(periodLabel + ": " + (left >= 60000 ? dhm(left) : whole(left / 1000) + second));
    return lines;
  }
  lines.push_back(periodLabel + ": " + whole(left / 86400000) + day);
  lines.push_back("(" + dhm(left) + ")");
  if (service->dailyBattleTimeMs > 0) {
    const auto [previous, today] = service->battleTimeLeft(nowMs);
    const double total = previous + today;
    const std::string label = lookup(host, "ui.PARAM_REMAINED_TIME", "Left experience time");
    const std::string previousWord = lookup(host, "ui.PARAM_PREVIOUS_DAY", "Previous day");
    const std::string todayWord = lookup(host, "ui.PARAM_TODAY", "Today");
    if (total >= 60000) {
      lines.push_back(label + ": " + whole(total / 60000) + minute);
      lines.push_back("(" + previousWord + " " + whole(previous / 60000) + minute + " + " + todayWord + " " +
                      whole(today / 60000) + minute + ")");
    } else {
      lines.push_back(label + ": " + whole(total / 1000) + second);
      lines.push_back("(" + previousWord + " 0" + second + " + " + todayWord + " " + whole(today / 1000) +
                      second + ")");
    }
  }
  return lines;
}

std::string buffTooltip(const WindowHost& host, const HudBuff& buff) {
  const std::vector<std::string> params = buffParamLines(host, buff.code, buff.secondsLeft, buff.premiumGold);
  if (!params.empty()) return renderLines(params);

  std::string out;
  if (isTimeServiceKey(buff.code)) {
    // The bridge's display name titles the tooltip as it is.
    out += tipLines(buff.name.empty() ? timeServiceName(host, buff.code) : buff.name, "bt-l");
    out += kTipGap;
    out += renderLines(timeServiceLines(host, buff.code));
    return out;
  }

  const BuffText* entry = buffTextTable(host.dataDir, buff.code);
  out += tipLines(entry ? entry->name : buff.code, "bt-l");
  out += kTipGap;
  if (entry) {
    if (!entry->description.empty()) {
      out += tipLines(host.gameText(entry->description), "bt-l");
      out += kTipGap;
    }
    for (const std::string& effect : entry->effectTexts) out += tipLines(host.gameText(effect), "bt-l");
  }
  if (!buff.targetName.empty()) {
    std::string label = lookup(host, "ui.UIIT_STT_TARGETTING", "Target");
    const size_t first = label.find_first_not_of(" \t\r\n");
    const size_t last = label.find_last_not_of(" \t\r\n");
    label = first == std::string::npos ? std::string() : label.substr(first, last - first + 1);
    out += tipLines(label + " : " + buff.targetName, "bt-l");
  }
  if (buff.wallActive && buff.wallMax > 0) {
    const double current = std::max(buff.wallHp, 0.0);
    const int64_t percent =
        std::clamp<int64_t>(saturatingCast<int64_t>(std::round(current * 100.0 / buff.wallMax)), 0, 100);
    auto grouped = [](double x) {
      return game::formatThousands(saturatingCast<uint64_t>(std::round(std::max(x, 0.0))));
    };
    out += tipLines(lookup(host, "st.wallhp", "Wall HP") + ": " + grouped(current) + " / " +
                        grouped(buff.wallMax) + " (" + n(percent) + "%)",
                    "bt-l");
    out +=
        "<div style=\"height: 4dp; margin-top: 2dp; background-color: #330000; border: 1dp #000000;\"><div "
        "style=\"height: 100%; width: " +
        n(percent) + "%; background-color: #dd3333;\"></div></div>";
  }
  if (buff.secondsLeft >= 0) {
    out +=
        tipLines(lookup(host, "ui.UIIT_STT_REMAIN_TIME", "Remaining time") + ": " +
                     game::formatDuration(double(buff.secondsLeft) * 1000.0, durationWords(host), 2, false),
                 "bt-l");
  }
  return out;
}

}  // namespace vantrel::ui
