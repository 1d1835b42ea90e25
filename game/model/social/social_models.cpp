#include "game/model/social/social_models.h"

#include "game/intents/messages.h"
#include "game/text/formatting.h"

namespace vantrel::game {

FortressNotices fortressItemNotices(const std::array<uint8_t, 4>& t) {
  if (t[0] == 3 && t[1] == 3 && t[2] == 3) {
    if (t[3] == 6) return {"UIIT_MSG_FORT_SUMMONMON_SET_WINDOW", "UIIT_MSG_FORT_SUMMONMON_SET_COMPLETE"};
    if (t[3] == 7) return {"UIIT_MSG_FORT_GUARD_SET_WINDOW", "UIIT_MSG_FORT_GUARD_SET_COMPLETE"};
  }
  return {};
}

Intent CompanionModel::transportRide(bool mountIt) const {
  net::proto::TransportCommandIntent record;
  record.operationId = makeUuid();
  record.cosId = transport ? static_cast<double>(transport->cosId) : 0.0;
  record.action = mountIt ? "mount" : "dismount";
  return intents::makeIntent<intents::code::TransportCommandIntent>(record);
}

Intent CompanionModel::growthPetCommand(const std::string& action) const {
  net::proto::GrowthPetCommandIntent record;
  record.operationId = makeUuid();
  record.cosId = growthPet ? static_cast<double>(growthPet->cosId) : 0.0;
  record.action = action;
  return intents::makeIntent<intents::code::GrowthPetCommandIntent>(record);
}

Intent CompanionModel::growthPetAttack(int64_t targetEntityId) const {
  net::proto::GrowthPetCommandIntent record;
  record.operationId = makeUuid();
  record.cosId = growthPet ? static_cast<double>(growthPet->cosId) : 0.0;
  record.action = "attack";
  record.targetEntityId = static_cast<double>(targetEntityId);
  return intents::makeIntent<intents::code::GrowthPetCommandIntent>(record);
}

}  // namespace vantrel::game
