#include "game/state/cooldown_model.h"

namespace vantrel::game {

void CooldownModel::reset() {
  cooltimes.clear();
  potions.fill(PotionCooldown{});
  suitCooldownEndMs = 0;
  ++revision;
}

int32_t potionKindOf(const std::array<uint8_t, 4>& t) {
  if (t[0] != 3 || t[1] != 3) return -1;
  if (t[2] == 1) {
    switch (t[3]) {
      case 1: return 0;
      case 2: return 1;
      case 3: return 2;
      case 4: return 5;
      default: return -1;
    }
  }
  if (t[2] == 2) {
    switch (t[3]) {
      case 6:
      case 8: return 3;
      case 1: return 4;
      case 7: return 6;
      default: return -1;
    }
  }
  return -1;
}

const char* potionKindName(const std::array<uint8_t, 4>& typeIds) {
  static constexpr const char* kNames[] = {"hp", "mp", "all", "pill", "purification", "cos-hp", "cos-pill"};
  int32_t kind = potionKindOf(typeIds);
  return kind < 0 ? nullptr : kNames[kind];
}

}  // namespace vantrel::game
