#include "game/data/quest_requests.h"

#include <atomic>

#include "core/log.h"
#include "game/intents/messages.h"
#include "game/text/formatting.h"

namespace vantrel::game::intents {

namespace proto = net::proto;

Intent questIntent(uint16_t code, std::string text) {
  if (text == "null") {
    static std::atomic<bool> logged{false};
    if (!logged.exchange(true))
      logPrint(kLogError, "game", "quest request %u not written: it is not sent", code);
    return {};
  }
  return Intent{code, std::move(text)};
}

Intent abandonQuest(uint32_t questId) {
  proto::AbandonQuestIntent record;
  record.operationId = makeUuid();
  record.questId = questId;
  return questIntent(code::AbandonQuestIntent, proto::toJsonText(record));
}

Intent acceptQuest(uint32_t questId, uint32_t npcEntityId) {
  proto::AcceptQuestIntent record;
  record.operationId = makeUuid();
  record.questId = questId;
  record.npcEntityId = npcEntityId;
  return questIntent(code::AcceptQuestIntent, proto::toJsonText(record));
}

Intent advanceQuest(uint32_t questId, uint32_t npcEntityId) {
  proto::AcceptQuestIntent record;  // the same record as accepting
  record.operationId = makeUuid();
  record.questId = questId;
  record.npcEntityId = npcEntityId;
  return questIntent(code::AdvanceQuestIntent, proto::toJsonText(record));
}

Intent completeQuest(uint32_t questId, uint32_t npcEntityId, const std::string& rewardCode) {
  proto::CompleteQuestIntent record;
  record.operationId = makeUuid();
  record.questId = questId;
  record.npcEntityId = npcEntityId;
  if (!rewardCode.empty()) record.rewardItemCodeName = rewardCode;
  return questIntent(code::CompleteQuestIntent, proto::toJsonText(record));
}

}  // namespace vantrel::game::intents
