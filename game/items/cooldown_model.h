// Item cool times that are not skill cooldowns: the server's per-item and
// per-group cool times, the seven potion families that share a cooldown, and
// the triple-job suit cooldown. Times are the caller's millisecond clock; a
// cooldown is kept as its end time on that clock. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/json.h"

namespace vantrel::game {

struct PotionCooldown {
  double endMs = 0;
  double totalMs = 0;  // length the cooldown started with
};

// Family index of a potion by its four type ids (3, 3, ...), or -1.
int32_t potionKindOf(const uint8_t typeIds[4]);
// The family name ("hp", "mp", "all", "pill", "purification", "cos-hp",
// "cos-pill"), or null.
const char* potionKindName(const uint8_t typeIds[4]);
// Cool-time keys of an item: "g:<byte>" for each non-zero byte of the group
// word, lowest byte first; "i:<item id>" when all four are zero.
std::vector<std::string> itemCooldownKeys(uint32_t groupWord, int32_t itemId);

class CooldownModel {
 public:
  static constexpr int kPotionFamilies = 7;

  std::unordered_map<std::string, double> cooltimes;  // end time per key
  std::array<PotionCooldown, kPotionFamilies> potions{};
  double suitCooldownEndMs = 0;
  uint32_t revision = 0;

  void applyCooltimes(const net::Json& payload, double nowMs);
  void applyPotionCooldowns(const net::Json& payload, double nowMs);
  void applyTrijob(const net::Json& payload, double nowMs);
  void startPotionCooldown(std::string_view family, double lengthMs, double nowMs);
  void reset();

  double remainingSeconds(const uint8_t typeIds[4], double nowMs) const;
  double potionFraction(const uint8_t typeIds[4], double nowMs) const;
  // Seconds of the longest running cool time of the item; -1 when none runs.
  double itemSecondsLeft(uint32_t groupWord, int32_t itemId, double nowMs) const;
};

}  // namespace vantrel::game
