// Guild, union, war, election, community, companion, academy and
// character-settings state that the game state holds.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/json.h"
#include "game/intents/intent.h"
#include "game/items/item_stack.h"
#include "game/model/social/character_settings.h"

namespace vantrel::game {

// One roster entry of the own guild.
struct GuildMember {
  uint32_t characterId = 0;
  std::string name;
  int32_t memberClass = 0;  // 0 is the guild master
  uint32_t permission = 0;  // 0x01 invite, 0x02 expel, 0x10 edit the notice
  int32_t siegeAuthority = 0;
};

// What the own member may do in the guild (towards a target member).
struct GuildMemberActions {
  bool isMaster = false;
  bool canInvite = false;
  bool canExpel = false;
  bool canEditNotice = false;
  bool canLeave = false;
  bool canLevelUp = false;
  bool canTransfer = false;
  bool isMember = false;
  bool canGrantTitle = false;
  bool canGrantPosition = false;
};

struct GuildModel {
  bool hasGuild = false;
  int32_t guildId = 0;
  int32_t allianceId = 0;
  int32_t crestRevision = 0;
  std::string name;
  int32_t changeCounter = 0;
  std::string ownName;  // the key of the own roster entry
  int32_t level = 1;
  std::vector<GuildMember> members;

  const GuildMember* memberById(uint32_t characterId) const {
    for (const auto& m : members)
      if (m.characterId == characterId) return &m;
    return nullptr;
  }
  const GuildMember* selfMember() const {
    if (!hasGuild || ownName.empty()) return nullptr;
    for (const auto& m : members)
      if (m.name == ownName) return &m;
    return nullptr;
  }
  GuildMemberActions memberActions(uint32_t targetCharacterId) const {
    GuildMemberActions a;
    const GuildMember* self = selfMember();
    const GuildMember* target = memberById(targetCharacterId);
    const bool master = self && self->memberClass == 0;
    a.isMaster = master;
    a.canInvite = self && (master || (self->permission & 0x01u));
    a.canExpel = self && (master || (self->permission & 0x02u)) && target && target->memberClass != 0 &&
                 target->characterId != self->characterId;
    a.canEditNotice = self && (master || (self->permission & 0x10u));
    a.canLeave = self && !master;
    a.canLevelUp = master && level <= 4;
    a.canTransfer = master && members.size() >= 2;
    a.isMember = self != nullptr;
    a.canGrantTitle = master && target && level >= 4;
    a.canGrantPosition = master && target && target->memberClass != 0;
    return a;
  }
  void reset() {
    int32_t counter = changeCounter + 1;
    *this = GuildModel{};
    changeCounter = counter;
  }
};

// The kind of a special object from its four type ids: 1 for (1, 2, 4, 1)
// and (1, 2, 4, 4), 3 for (1, 2, 4, 3), 2 for (1, 2, 5, 6), else 0.
inline int32_t specialObjectKind(uint8_t t1, uint8_t t2, uint8_t t3, uint8_t t4) {
  if (t1 != 1 || t2 != 2) return 0;
  if (t3 == 4) return (t4 == 1 || t4 == 4) ? 1 : t4 == 3 ? 3 : 0;
  return (t3 == 5 && t4 == 6) ? 2 : 0;
}

struct UnionModel {
  int32_t leaderGuildId = 0;
  int32_t allianceId = 0;
  int32_t crestRevision = 0;
  std::vector<int32_t> guilds;
  int32_t changeCounter = 0;
  void clear() {
    bool held = !guilds.empty() || leaderGuildId || allianceId || crestRevision;
    guilds.clear();
    leaderGuildId = allianceId = crestRevision = 0;
    if (held) ++changeCounter;
  }
  void reset() { clear(); }
};

// Models that so far only carry a change counter and their reset.
struct SimpleModel {
  int32_t changeCounter = 0;
  void reset() { ++changeCounter; }
};
struct GuildWarModel : SimpleModel {};
struct GuildElectionModel : SimpleModel {};
struct AcademyModel : SimpleModel {};
struct GuildActivityModel : SimpleModel {};

struct CommunityModel {
  std::vector<std::string> friends;
  std::vector<std::string> blocked;
  int32_t unreadMemos = 0;
  int32_t changeCounter = 0;
  void reset() {
    friends.clear();
    blocked.clear();
    unreadMemos = 0;
    ++changeCounter;
  }
};

// One companion's state. The table fields are not read from the server: the
// HUD bridge fills them from its HUD tables while `level` is below 1.
struct CompanionInfo {
  uint8_t kind = 0;  // 0 pickup pet, 1 growth pet, 2 transport, 3 mount
  uint32_t cosId = 0;
  std::string codeName;
  std::string name;
  int32_t level = 0;
  double hp = 0, maxHp = 0, mp = 0, maxMp = 0;
  double hgp = 0, maxHgp = 0;
  double experience = 0, requiredExperience = 0;
  bool active = false;
  bool riding = false;
  bool dead = false;
  // From the HUD tables' record for codeName.
  int32_t tableLevel = 0;    // at least 1 once filled
  uint32_t tableValueA = 0;  // the record's first value
  double tableMaxHp = 0;     // the record's second value
  double tableValueC = 0;
  double tableValueD = 0;
  bool tableFilled = false;  // the mount's record copied its table values
  // The companion's own bag (a transport's cargo): its slot count and stacks.
  int32_t inventorySize = 0;
  std::vector<ItemStack> inventory;
};

// The four companions; a slot that holds a record is present.
struct CompanionModel {
  double pickupPetId = 0;
  double growthPetId = 0;
  double transportId = 0;
  double mountId = 0;
  std::optional<CompanionInfo> pickupPet;
  std::optional<CompanionInfo> growthPet;
  std::optional<CompanionInfo> transport;
  std::optional<CompanionInfo> mount;
  int32_t changeCounter = 0;
  // The companion of a kind (0 pickup pet, 1 growth pet, 2 transport, 3 mount);
  // null when that slot is empty or the kind is another number.
  const CompanionInfo* byKind(int kind) const {
    const std::optional<CompanionInfo>* slot = nullptr;
    if (kind == 0) slot = &pickupPet;
    if (kind == 1) slot = &growthPet;
    if (kind == 2) slot = &transport;
    if (kind == 3) slot = &mount;
    return slot && *slot ? &**slot : nullptr;
  }
  void reset() {
    pickupPetId = growthPetId = transportId = mountId = 0;
    pickupPet.reset();
    growthPet.reset();
    transport.reset();
    mount.reset();
    ++changeCounter;
  }
  // TransportCommandIntent {"operationId", "cosId" (the transport's id, 0 when
  // none is present), "action": "mount" | "dismount"}.
  Intent transportRide(bool mountIt) const;
  // The growth pet's stance as last commanded ("defensive" or "aggressive";
  // empty before the first command).
  std::string growthPetStance;
  // GrowthPetCommandIntent {"operationId", "cosId", "action"} for the growth
  // pet ("follow", "defensive", "aggressive", ...).
  Intent growthPetCommand(const std::string& action) const;
  // GrowthPetCommandIntent "attack" on an entity.
  Intent growthPetAttack(int64_t targetEntityId) const;
};

// Catalog type ids 3, 3, 3, 6 (summoned monster) and 3, 3, 3, 7 (guard) give
// the fortress window and completion notice codes; other items give two empty texts.
struct FortressNotices {
  const char* window = "";
  const char* complete = "";
};
FortressNotices fortressItemNotices(const std::array<uint8_t, 4>& typeIds);

}  // namespace vantrel::game
