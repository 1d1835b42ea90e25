#include "game/model/character/time_service.h"

#include <algorithm>
#include <cmath>

namespace vantrel::game {

namespace {

constexpr double kDayMs = 86400000.0;
constexpr std::string_view kSkillExpItemHead = "ITEM_ETC_E080723_SKILL_EXP_";

bool isWordByte(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

}  // namespace

std::pair<double, double> TimeService::battleTimeLeft(double nowMs) const {
  const double daily = std::max(dailyBattleTimeMs, 0.0);
  double used = std::max(battleTimeUsedMs, 0.0);
  double previous = std::max(previousDayRemainingMs, 0.0);

  // The battle time spent since the report: the previous day's remainder first.
  if (receivedAt > 0 && battleWindowMs > 0) {
    const double elapsed = std::max(std::min(receivedAt + battleWindowMs, nowMs) - receivedAt, 0.0);
    const double take = std::min(elapsed, previous);
    previous -= take;
    used += elapsed - take;
    used = std::min(used, daily);
  }

  const double days = activatedAt > 0 ? std::max(std::floor((nowMs - activatedAt) / kDayMs), 0.0) : 0.0;
  const double reportedDay = std::max(dayIndex, 0.0);
  if (days > reportedDay) {
    // A new day has begun since the report: a fresh allowance.
    const double whole = expiresAt - activatedAt;
    const bool noCarry = itemCodeName.compare(0, kSkillExpItemHead.size(), kSkillExpItemHead) == 0 ||
                         (whole > 0 && std::round(whole) == dailyBattleTimeMs);
    double carried = 0;
    if (!noCarry) carried = days - reportedDay == 1 ? std::max(daily - used, 0.0) : daily;
    return {carried, daily};
  }
  return {previous, std::max(daily - used, 0.0)};
}

bool matchesPremiumTimePattern(std::string_view code) {
  constexpr std::string_view kHead = "ITEM_";
  if (code.substr(0, kHead.size()) != kHead) return false;
  const std::string_view rest = code.substr(kHead.size());
  bool premiumSeen = false;
  bool timeSeen = false;
  size_t start = 0;
  for (;;) {
    const size_t end = rest.find('_', start);
    const std::string_view word = rest.substr(start, end == std::string_view::npos ? rest.npos : end - start);
    if (word.empty() || !std::all_of(word.begin(), word.end(), isWordByte)) return false;
    if (premiumSeen && (word == "GOLDTIME" || word == "SILVERTIME")) timeSeen = true;
    if (word == "PREMIUM") premiumSeen = true;
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return timeSeen;
}

bool isGoldTimeCode(std::string_view itemCodeName) {
  return itemCodeName.size() >= 8 && itemCodeName.find("GOLDTIME") != std::string_view::npos &&
         matchesPremiumTimePattern(itemCodeName);
}

}  // namespace vantrel::game
