// The player's party: the current party with its leader, sharing modes and
// members, the sharing modes the player chose for invitations, and at most one
// pending invitation. Fed by PartyChanged, PartyMemberChanged and PartyInvite;
// readers compare changeCounter (and inviteSerial for new invitations).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/json.h"
#include "game/intents/intent.h"

namespace vantrel::game {

struct PartyMember {
  int32_t entityId = 0;
  std::string name;
  int32_t level = 0;
  double hp = 0, maxHp = 0, mp = 0, maxMp = 0;
  bool dead = false;
  bool inRange = true;
  bool offline = false;
  bool hasPosition = false;
  double regionId = 0, x = 0, z = 0;
  double channelId = 0;
  uint32_t refCharId = 0;
  std::string guildName;
  bool hasChannel = false;
  std::string euClass;
  int32_t jobType = 0;  // 1-3, 0 otherwise
  std::vector<std::string> buffs;
  std::vector<std::string> nonCopyBuffs;

  // A full read assigns every field (defaults for absent keys); a delta only
  // the keys present, and never entityId, name or offline.
  void apply(const net::Json& object, bool full);
};

// Current over maximum clamped to 0..1; 0 when the maximum is not positive.
inline float partyHpFraction(const PartyMember& m) {
  if (!(m.maxHp > 0)) return 0.0f;
  double f = m.hp / m.maxHp;
  return f > 1.0 ? 1.0f : f > 0.0 ? static_cast<float>(f) : 0.0f;
}
inline float partyMpFraction(const PartyMember& m) {
  if (!(m.maxMp > 0)) return 0.0f;
  double f = m.mp / m.maxMp;
  return f > 1.0 ? 1.0f : f > 0.0 ? static_cast<float>(f) : 0.0f;
}

struct PendingPartyInvite {
  int32_t inviterEntityId = 0;
  std::string inviterName;
  double expiresTick = 0;
  double expiresInMs = 0;
};

class PartyModel {
 public:
  int64_t partyId = -1;  // negative: in no party
  int32_t leaderEntityId = 0;
  bool leaderChanged = false;
  std::vector<PartyMember> members;
  std::string expMode = "free";
  std::string itemMode = "free";
  std::string draftExpMode = "free";
  std::string draftItemMode = "free";
  bool allowInvite = false;
  bool draftSet = false;
  std::optional<PendingPartyInvite> invite;
  uint32_t changeCounter = 0;
  uint32_t inviteSerial = 0;

  bool applyParty(const net::Json& msg);
  bool applyMemberChanges(const net::Json& msg);
  bool applyInvite(const net::Json& msg);

  Intent inviteIntent(int64_t targetEntityId) const;
  // True while in a party whose leader is the given entity.
  bool isLeader(int64_t entityId) const { return partyId >= 0 && leaderEntityId == entityId; }
  Intent respondInvite(bool accept);
  void dismissInvite();
  void reset();

  bool inParty() const { return partyId >= 0; }
};

}  // namespace vantrel::game
