// The character's time-limited services (premium time, experience boosters
// and similar items) as the server reports them, and the rules the client
// works out from them between two reports: the daily battle time a service
// has left and whether an item code names a gold-time premium service.
#pragma once

#include <string>
#include <string_view>
#include <utility>

namespace vantrel::game {

struct TimeService {
  std::string kind;
  std::string itemCodeName;
  double activatedAt = -1;  // wall-clock ms since 1970; -1 when unknown
  double expiresAt = -1;
  double dailyBattleTimeMs = 0;
  double dayIndex = -1;  // whole days since activation, as the server saw it
  double battleTimeUsedMs = 0;
  double previousDayRemainingMs = 0;
  double battleWindowMs = 0;
  double receivedAt = 0;  // wall-clock ms when the entry was read

  // The battle time left at nowMs (wall clock): {previous day's remainder,
  // today's}; their sum over dailyBattleTimeMs is the service's fill.
  std::pair<double, double> battleTimeLeft(double nowMs) const;
};

// True when the whole code has the premium-time shape: "ITEM_", then
// '_'-separated words of A-Z and 0-9, one of them "PREMIUM" and a later one
// "GOLDTIME" or "SILVERTIME". One pass over the text and no recursion, so it
// is safe on server text of any length.
bool matchesPremiumTimePattern(std::string_view code);
// A premium-time code that names gold time (silver time does not count).
bool isGoldTimeCode(std::string_view itemCodeName);

}  // namespace vantrel::game
