#include "game/model/events/npc_services_model.h"

#include "game/intents/messages.h"
#include "game/text/formatting.h"

namespace vantrel::game {

int64_t jobSuitPenalty(int level) {
  if (level < 2) level = 1;
  if (level <= 10) return 100000;
  return static_cast<int64_t>(level) * 10000;
}

bool jobsConflict(int a, int b) {
  bool inRange = a >= 1 && a <= 3 && b >= 1 && b <= 3;
  return inRange && ((a == 2) != (b == 2));
}

namespace intents {

Intent trijobJoin(uint32_t npcEntityId, uint8_t jobType) {
  net::proto::TrijobJoinIntent record;
  record.operationId = makeUuid();
  record.npcEntityId = npcEntityId;
  record.jobType = jobType;
  return makeIntent<code::TrijobJoinIntent>(record);
}

Intent trijobLeave(uint32_t npcEntityId) {
  net::proto::MagicZuvExchangeIntent record;
  record.operationId = makeUuid();
  record.npcEntityId = npcEntityId;
  return makeIntent<code::TrijobLeaveIntent>(record);
}

}  // namespace intents
char sexLetterForRefCharId(uint64_t refCharId) {
  return (refCharId >= 1920 && refCharId <= 1932) || (refCharId >= 14888 && refCharId <= 14900) ? 'w' : 'm';
}

bool isTradeGoodsCode(std::string_view code) { return code.starts_with("ITEM_ETC_TRADE_"); }

}  // namespace vantrel::game
