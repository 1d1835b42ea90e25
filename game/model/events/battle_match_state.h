// The team relation of the battle matches: during a match in one of its
// regions the entities of another team are enemies; outside a match every
// entity but the own character counts as one.
#pragma once

#include <cstdint>
#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace vantrel::game {

struct BattleMatchState {
  bool active = false;  // a match runs in the character's region
  int32_t ownTeam = 0;
  std::map<uint32_t, int32_t> teamOf;  // entity id -> team
  int64_t flagCarrierId = 0;           // who carries the match's flag, 0 none

  // 2 for an enemy, 1 for a team mate, 0 for the own character or an entity
  // of unknown team during a match.
  int relationTo(uint32_t id, uint32_t ownId) const {
    if (id == ownId) return 0;
    if (!active) return 2;
    auto it = teamOf.find(id);
    if (it == teamOf.end()) return 0;
    return it->second == ownTeam ? 1 : 2;
  }

  // Capture-the-flag poles being installed or taken: who holds the pole,
  // what is done ("install" or another action) and over which server time.
  struct PoleRecord {
    int64_t holderId = 0;
    std::string action;
    double startTime = 0;  // server seconds
    double duration = 0;   // seconds
  };
  std::vector<PoleRecord> poleRecords;
  struct FlagPole {
    int64_t holderId = 0;
    std::string action;
    int seconds = 0;        // whole seconds left (negative when overdue)
    double progress = 0.0;  // 0..1
  };
  // The poles at a server time.
  std::vector<FlagPole> flagPoles(double serverTime) const {
    std::vector<FlagPole> poles;
    for (const PoleRecord& record : poleRecords) {
      FlagPole pole;
      pole.holderId = record.holderId;
      pole.action = record.action;
      pole.seconds = int(std::ceil(record.startTime + record.duration - serverTime));
      const double share = record.duration > 0 ? (serverTime - record.startTime) / record.duration : 1.0;
      pole.progress = share < 0 ? 0 : (share > 1 ? 1 : share);
      poles.push_back(std::move(pole));
    }
    return poles;
  }
};

}  // namespace vantrel::game
