#include "game/model/social/exchange_stall.h"

#include "game/intents/messages.h"
#include "game/text/formatting.h"

namespace vantrel::game {

namespace proto = net::proto;

const ExchangeOffer* ExchangeModel::offerOf(int32_t entityId) const {
  for (const ExchangeOffer& offer : offers)
    if (offer.entityId == entityId) return &offer;
  return nullptr;
}

Intent ExchangeModel::confirmIntent(int32_t ownEntityId) const {
  proto::ExchangeConfirmIntent record;
  const ExchangeOffer* own = offerOf(ownEntityId);
  record.revision = own ? own->revision : 0;
  return intents::makeIntent<intents::code::ExchangeConfirmIntent>(record);
}

Intent ExchangeModel::approveIntent(int32_t ownEntityId) const {
  proto::ExchangeConfirmIntent record;
  const ExchangeOffer* own = offerOf(ownEntityId);
  record.revision = own ? own->revision : 0;
  record.approve = true;
  return intents::makeIntent<intents::code::ExchangeConfirmIntent>(record);
}

Intent StallModel::buyIntent(int32_t ownerEntityId, int32_t stallSlot) const {
  proto::StallBuyIntent record;
  record.operationId = makeUuid();
  record.ownerEntityId = ownerEntityId;
  record.stallSlot = stallSlot;
  record.revision = browsedOpen ? browsed.revision : 0;
  record.currency = browsedOpen ? browsed.currency : std::string("gold");
  return intents::makeIntent<intents::code::StallBuyIntent>(record);
}

namespace intents {

Intent exchangeOffer(const std::vector<int32_t>& slots, const std::string& gold) {
  proto::ExchangeOfferIntent record;
  record.slots.assign(slots.begin(), slots.end());
  record.gold = gold.empty() ? "0" : gold;
  return makeIntent<code::ExchangeOfferIntent>(record);
}

Intent exchangeCancel() {
  return Intent{code::ExchangeCancelIntent, "{}"};
}

Intent stallBrowse(int32_t ownerEntityId) {
  proto::StallBrowseIntent record;
  record.ownerEntityId = ownerEntityId;
  return makeIntent<code::StallBrowseIntent>(record);
}

Intent stallChat(int32_t ownerEntityId, const std::string& text) {
  proto::StallChatIntent record;
  record.ownerEntityId = ownerEntityId;
  record.text = text;
  return makeIntent<code::StallChatIntent>(record);
}

}  // namespace intents

}  // namespace vantrel::game
