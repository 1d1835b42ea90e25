// One request for the game server: its 16-bit message code and its JSON
// payload. Intents are built once, moved into the game state's pending list and
// sent by the game session; they are never shared.
#pragma once

#include <cstdint>
#include <string>

namespace vantrel::game {

struct Intent {
  uint16_t code = 0;  // 0: nothing to send
  std::string json;
};

}  // namespace vantrel::game
