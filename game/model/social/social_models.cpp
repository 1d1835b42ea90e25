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

}  // namespace vantrel::game
