// The player's four quest requests: abandon, accept, advance and complete.
// Each carries a fresh operation id and is written by the intent records'
// encoder; the quest windows, the NPC talk window and the bot submit them to
// the game state.
#pragma once

#include <cstdint>
#include <string>

#include "game/intents/intent.h"

namespace vantrel::game::intents {

Intent abandonQuest(uint32_t questId);                        // 110
Intent acceptQuest(uint32_t questId, uint32_t npcEntityId);   // 60
Intent advanceQuest(uint32_t questId, uint32_t npcEntityId);  // 92
// 61; "rewardItemCodeName" only when a reward was chosen (the code is not empty).
Intent completeQuest(uint32_t questId, uint32_t npcEntityId, const std::string& rewardCode);

// The intent of a quest request with its written text. A text the writer could
// not produce ("null") gives the empty intent, which callers never send, and
// is logged once.
Intent questIntent(uint16_t code, std::string text);

}  // namespace vantrel::game::intents
