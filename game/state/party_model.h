// The current party and a pending invitation; party matching.
#pragma once

#include <cstdint>
#include <string>

namespace vantrel::game {

struct PartyInvite {
  uint32_t inviterEntityId = 0;
  std::string inviterName;
  bool engaged = false;
};

class PartyModel {
 public:
  bool inParty = false;
  uint32_t partyId = 0;
  PartyInvite invite;
  int32_t inviteSerial = 0;
  int32_t changeCounter = 0;

  void reset() {
    inParty = false;
    partyId = 0;
    invite = PartyInvite{};
    ++changeCounter;
  }
};

class PartyMatchModel {
 public:
  std::string lastResult;  // the last party-matching result code
  int32_t changeCounter = 0;

  void reset() {
    lastResult.clear();
    ++changeCounter;
  }
};

}  // namespace vantrel::game
