// Guild, exchange, friend and whisper-block requests of the social models.
#pragma once

#include <cstdint>
#include <string>

#include "game/intents/intent.h"

namespace vantrel::game::intents {

Intent guildInvite(int32_t entityId);
Intent guildLeave();
Intent guildKick(uint32_t characterId);
Intent guildDelegate(uint32_t characterId);
Intent guildDonate(uint32_t amount);
// Remembers the requested name in `requestedName`, then builds the request.
Intent guildCreate(std::string& requestedName, uint32_t npcEntityId, const std::string& name);
Intent guildDisband();
Intent exchangeRequest(uint32_t entityId);
Intent friendRequest(const std::string& name);
Intent whisperBlockAdd(const std::string& name);
Intent whisperBlockRemove(const std::string& name);
// MountCommandIntent {"action": "mount" | "dismount"}.
Intent mountCommand(bool mount);

}  // namespace vantrel::game::intents
