// Party voice signalling state as the game state sees it: the outbox of
// signalling requests that the intent flush sends after the pending list.
#pragma once

#include <vector>

#include "game/intents/intent.h"

namespace vantrel::game {

class PartyVoiceModel {
 public:
  std::vector<Intent> outbox;
};

}  // namespace vantrel::game
