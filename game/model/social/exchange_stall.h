// The exchange between two players and the player stalls as the chat
// commands and the windows use them: the offers of the running exchange by
// participant, the browsed stall and the own stall, and the requests they make.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/intents/intent.h"

namespace vantrel::game {

struct ExchangeOffer {
  int32_t entityId = 0;
  std::string gold = "0";
  int32_t revision = 0;
  bool confirmed = false;
  bool approved = false;
  std::vector<int32_t> slots;
};

struct ExchangeModel {
  bool active = false;
  std::vector<ExchangeOffer> offers;

  // The first offer of a participant; null when it has none.
  const ExchangeOffer* offerOf(int32_t entityId) const;
  // The agreement steps: the revision of the own offer (0 without one), and
  // with the approval.
  Intent confirmIntent(int32_t ownEntityId) const;
  Intent approveIntent(int32_t ownEntityId) const;
};

// What the stall messages report of a stall (the part the requests read).
struct StallInfo {
  int32_t ownerEntityId = 0;
  bool operating = false;
  std::string currency = "gold";
  int32_t revision = 0;
};

struct StallModel {
  StallInfo own;
  StallInfo browsed;
  bool hasOwnStall = false;
  bool browsedOpen = false;
  // The owner whose stall the player asked to browse; 0 when none.
  int32_t browseRequestedOwner = 0;

  void setBrowsedOwner(int32_t ownerEntityId) { browseRequestedOwner = ownerEntityId; }
  // The own stall is set up and operating.
  bool ownStallOpen() const { return hasOwnStall && own.operating; }
  // Buys a slot of a stall: the browsed stall's revision and currency while
  // it is shown, else revision 0 and "gold".
  Intent buyIntent(int32_t ownerEntityId, int32_t stallSlot) const;
};

namespace intents {

// ExchangeOfferIntent: the slots in order and the gold text ("0" when empty).
Intent exchangeOffer(const std::vector<int32_t>& slots, const std::string& gold);
// ExchangeCancelIntent: always "{}".
Intent exchangeCancel();
Intent stallBrowse(int32_t ownerEntityId);
Intent stallChat(int32_t ownerEntityId, const std::string& text);

}  // namespace intents

}  // namespace vantrel::game
