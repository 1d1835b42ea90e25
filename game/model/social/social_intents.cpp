#include "game/model/social/social_intents.h"

#include "game/intents/messages.h"
#include "game/text/formatting.h"

namespace vantrel::game::intents {

namespace proto = net::proto;

namespace {

Intent oneId(uint16_t messageCode) {
  proto::GuildDisbandIntent record;
  record.operationId = makeUuid();
  return Intent{messageCode, proto::toJsonText(record)};
}

Intent characterRequest(uint16_t messageCode, uint32_t characterId) {
  proto::GuildDelegateIntent record;
  record.operationId = makeUuid();
  record.characterId = characterId;
  return Intent{messageCode, proto::toJsonText(record)};
}

Intent whisperBlock(const char* action, const std::string& name) {
  proto::WhisperBlockIntent record;
  record.operationId = makeUuid();
  record.action = action;
  record.targetName = name;
  return makeIntent<code::WhisperBlockIntent>(record);
}

}  // namespace

Intent guildInvite(int32_t entityId) {
  proto::ExchangeRequestIntent record;
  record.targetEntityId = entityId;
  return makeIntent<code::GuildInviteIntent>(record);
}

Intent guildLeave() { return oneId(code::GuildLeaveIntent); }
Intent guildDisband() { return oneId(code::GuildDisbandIntent); }
Intent guildKick(uint32_t characterId) { return characterRequest(code::GuildKickIntent, characterId); }
Intent guildDelegate(uint32_t characterId) { return characterRequest(code::GuildDelegateIntent, characterId); }

Intent guildDonate(uint32_t amount) {
  proto::GuildDonateIntent record;
  record.operationId = makeUuid();
  record.amount = amount;
  return makeIntent<code::GuildDonateIntent>(record);
}

Intent guildCreate(std::string& requestedName, uint32_t npcEntityId, const std::string& name) {
  requestedName = name;
  proto::GuildCreateIntent record;
  record.operationId = makeUuid();
  record.npcEntityId = npcEntityId;
  record.name = name;
  return makeIntent<code::GuildCreateIntent>(record);
}

Intent exchangeRequest(uint32_t entityId) {
  proto::ExchangeRequestIntent record;
  record.targetEntityId = entityId;
  return makeIntent<code::ExchangeRequestIntent>(record);
}

// The friend request carries an operation id and names the player under
// "targetName", as every FriendIntent does.
Intent friendRequest(const std::string& name) {
  proto::FriendIntent record;
  record.operationId = makeUuid();
  record.action = "request";
  record.targetName = name;
  return makeIntent<code::FriendIntent>(record);
}

Intent whisperBlockAdd(const std::string& name) { return whisperBlock("add", name); }
Intent whisperBlockRemove(const std::string& name) { return whisperBlock("remove", name); }

Intent mountCommand(bool mount) {
  net::proto::MountCommandIntent record;
  record.action = mount ? "mount" : "dismount";
  return makeIntent<code::MountCommandIntent>(record);
}

}  // namespace vantrel::game::intents
