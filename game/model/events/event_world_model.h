// The world's running events (capture the flag, battle royale, fortress war)
// as the combat rules ask about them: the relation of an entity to the own
// character inside an event.
#pragma once

#include <cstdint>

namespace vantrel::game {

class EventWorldModel {
 public:
  enum Relation : int { None = 0, Ally = 1, Enemy = 2 };
  // The relation of an entity inside a running event; None outside events.
  Relation relationTo(int64_t) const { return None; }
  bool captureTheFlagRunning = false;
  bool battleRoyaleRunning = false;
  bool ownGuildAtWar = false;
  // A PvP zone: an event that lets players fight each other concerns the own character.
  bool pvpZone() const { return captureTheFlagRunning || battleRoyaleRunning || ownGuildAtWar; }
};

}  // namespace vantrel::game
