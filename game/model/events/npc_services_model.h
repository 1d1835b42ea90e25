// NPC services: the triple job (trader, thief, hunter) and its suit, and the
// job rules the submit path applies.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/intents/intent.h"

namespace vantrel::game {

struct GameNotice;

class NpcServicesModel {
 public:
  int32_t jobType = 0;  // 0 none, 1 trader, 2 thief, 3 hunter
  bool suitBusy = false;
  std::optional<std::string> rewardGold;  // set when a job reward pays gold
  int32_t changeCounter = 0;

  void clear() {
    int32_t counter = changeCounter + 1;
    *this = NpcServicesModel{};
    changeCounter = counter;
  }
};

// The gold a player pays for abandoning a job at `level`: 100000 up to level 10
// (levels below 2 count as 1), level x 10000 above.
int64_t jobSuitPenalty(int level);
// True when both jobs lie in 1 to 3 and exactly one of them is 2 (thief).
bool jobsConflict(int a, int b);

// The sex letter of a reference character id: 'w' for 1920-1932 and
// 14888-14900, 'm' for every other id.
char sexLetterForRefCharId(uint64_t refCharId);
// True for trade goods: code names beginning "ITEM_ETC_TRADE_".
bool isTradeGoodsCode(std::string_view code);

namespace intents {
Intent trijobJoin(uint32_t npcEntityId, uint8_t jobType);
Intent trijobLeave(uint32_t npcEntityId);
}  // namespace intents

}  // namespace vantrel::game
