// Item cool times, the seven potion families and the job-suit cooldown.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>

namespace vantrel::game {

struct PotionCooldown {
  double endMs = 0;
  double totalMs = 0;
};

class CooldownModel {
 public:
  std::unordered_map<std::string, double> cooltimes;
  std::array<PotionCooldown, 7> potions{};
  double suitCooldownEndMs = 0;
  uint32_t revision = 0;

  void reset();
};

// The potion family of an item's four type ids (0-6), or -1.
int32_t potionKindOf(const std::array<uint8_t, 4>& typeIds);
// The family's name ("hp", "mp", "all", "pill", "purification", "cos-hp",
// "cos-pill"), also the cooldown key of the potion bookkeeping; null for none.
const char* potionKindName(const std::array<uint8_t, 4>& typeIds);

}  // namespace vantrel::game
