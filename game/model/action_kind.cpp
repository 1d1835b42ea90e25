#include "game/model/action_kind.h"

namespace vantrel::game {

const char* actionKindName(uint8_t kind) {
  static constexpr const char* kNames[] = {
      "idle",      "move",      "attack",      "skill",         "pickup",      "use-item",   "buy",
      "sell",      "move-item", "assign-stat", "raise-mastery", "learn-skill", "teleport",   "return",
      "resurrect", "repair",    "quest",       "party",         "chat",        "pet-summon",
  };
  return kind < sizeof kNames / sizeof kNames[0] ? kNames[kind] : "idle";
}

}  // namespace vantrel::game
