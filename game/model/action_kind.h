// The names of the action kinds that the bot and the game model record for a
// character's last action or pending request.
#pragma once

#include <cstdint>

namespace vantrel::game {

// 1 "move", 2 "attack", 3 "skill", 4 "pickup", 5 "use-item", 6 "buy",
// 7 "sell", 8 "move-item", 9 "assign-stat", 10 "raise-mastery",
// 11 "learn-skill", 12 "teleport", 13 "return", 14 "resurrect", 15 "repair",
// 16 "quest", 17 "party", 18 "chat", 19 "pet-summon"; "idle" for any other.
const char* actionKindName(uint8_t kind);

}  // namespace vantrel::game
