// Guild, union, war, election, community, companion, academy and
// character-settings state that the game state holds.
#pragma once

#include <array>
#include <cstdint>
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

struct CompanionModel {
  double pickupPetId = 0;
  double growthPetId = 0;
  double transportId = 0;
  double mountId = 0;
  int32_t changeCounter = 0;
  void reset() {
    pickupPetId = growthPetId = transportId = mountId = 0;
    ++changeCounter;
  }
};

// Catalog type ids 3, 3, 3, 6 (summoned monster) and 3, 3, 3, 7 (guard) give
// the fortress window and completion notice codes; other items give two empty texts.
struct FortressNotices {
  const char* window = "";
  const char* complete = "";
};
FortressNotices fortressItemNotices(const std::array<uint8_t, 4>& typeIds);

}  // namespace vantrel::game
