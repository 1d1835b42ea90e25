// The world's running events (capture the flag, battle royale, fortress war)
// as the combat rules ask about them: the relation of an entity to the own
// character inside an event.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vantrel::game {

class EventWorldModel {
 public:
  enum Relation : int { None = 0, Ally = 1, Enemy = 2 };
  // The relation of an entity inside a running event; None outside events.
  Relation relationTo(int64_t id) const {
    auto it = relations.find(id);
    return it == relations.end() ? None : it->second;
  }
  // Relations the running event gave entities (none listed: None).
  std::unordered_map<int64_t, Relation> relations;
  // The current match, when one is held, and its points (x, z) in order.
  bool matchCurrent = false;
  std::vector<std::pair<double, double>> matchPoints;
  bool captureTheFlagRunning = false;
  bool battleRoyaleRunning = false;
  bool ownGuildAtWar = false;
  // A PvP zone: an event that lets players fight each other concerns the own character.
  bool pvpZone() const { return captureTheFlagRunning || battleRoyaleRunning || ownGuildAtWar; }
};

}  // namespace vantrel::game
