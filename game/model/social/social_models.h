// Guild, union, war, election, community, companion, academy and
// character-settings state that the game state holds.
#pragma once

#include "game/intents/intent.h"

#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/json.h"

namespace vantrel::game {

// Server-stored character settings, sent section by section.
class CharacterSettingsModel {
 public:
  net::Json document = net::Json::object();
  std::vector<std::string> sections;
  std::vector<std::string> applied;
  double lastRequestMs = -1;
  std::set<std::string> toSend;
  std::set<std::string> waiting;
  int32_t pendingCount = 0;
  int32_t revision = 0;

  // Sections that were waiting for an answer are sent again after a reset.
  void reset() {
    document = net::Json::object();
    sections.clear();
    applied.clear();
    lastRequestMs = -1;
    toSend.insert(waiting.begin(), waiting.end());
    waiting.clear();
    pendingCount = 0;
  }
};

struct GuildModel {
  bool hasGuild = false;
  int32_t guildId = 0;
  int32_t allianceId = 0;
  int32_t crestRevision = 0;
  std::string name;
  int32_t changeCounter = 0;
  void reset() {
    int32_t counter = changeCounter + 1;
    *this = GuildModel{};
    changeCounter = counter;
  }
};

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
  int32_t tableLevel = 0;     // at least 1 once filled
  uint32_t tableValueA = 0;   // the record's first value
  double tableMaxHp = 0;      // the record's second value
  double tableValueC = 0;
  double tableValueD = 0;
  bool tableFilled = false;   // the mount's record copied its table values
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
};

// Catalog type ids 3, 3, 3, 6 (summoned monster) and 3, 3, 3, 7 (guard) give
// the fortress window and completion notice codes; other items give two empty texts.
struct FortressNotices {
  const char* window = "";
  const char* complete = "";
};
FortressNotices fortressItemNotices(const std::array<uint8_t, 4>& typeIds);

}  // namespace vantrel::game
