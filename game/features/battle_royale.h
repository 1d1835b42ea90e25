// The battle royale match as the client follows it: the state documents the
// server sends, the shrinking safe zone the client computes from the match's
// seed and the phase rules (the same circles as the server), the arena
// regions and the loot orb offer.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/json.h"

namespace vantrel::game {

// A circle of the safe zone in world units (1920 to a region).
struct ZoneCircle {
  double x = 0.0;
  double z = 0.0;
  double radius = 0.0;
  bool isOutside(double px, double pz) const;
};

struct BattleRoyalePhase {
  double deathSeconds = 0.0;
  double waitSeconds = 0.0;
  double shrinkSeconds = 0.0;
  double radiusFraction = 0.0;
};

// The zone at a time: the phase in progress (1-based), whether it shrinks,
// the current circle, the circle it shrinks to and the time left of the
// current wait or shrink.
struct ZoneState {
  int32_t phaseNumber = 0;
  bool shrinking = false;
  double x = 0.0, z = 0.0, radius = 0.0;
  double targetX = 0.0, targetZ = 0.0, targetRadius = 0.0;
  double remainingMs = 0.0;
  bool valid = false;
};

// The ten phases used when the server sends none.
const std::vector<BattleRoyalePhase>& defaultBattleRoyalePhases();
// One circle per phase from a seed (0 takes the default seed).
std::vector<ZoneCircle> zoneCircles(int32_t seed, const std::vector<BattleRoyalePhase>& phases);
// Whether a world position lies in the arena's regions.
bool isInBattleRoyaleArena(double x, double z);

struct BattleRoyaleModel {
  struct Orb {
    int64_t lootEntityId = 0;
    size_t itemCount = 0;
  };
  struct Me {
    bool alive = true;
    uint32_t spectating = 0;
  };
  struct Match {
    std::string phase;
    int64_t seed = 0;
    double fightAt = -1.0;
    std::optional<Me> me;
  };

  // Applies a state document read at the local wall-clock time `localNowMs`;
  // returns the text for the player (a registration change), usually empty.
  // A value that is not an object changes nothing.
  std::string applyState(const net::Json& document, double localNowMs);
  // The zone at a server time in ms (the local wall clock plus `clockOffsetMs`).
  ZoneState zoneAt(double serverMs) const;
  // The orb offer to show: present with items and not handled yet.
  const Orb* openOrb() const;
  // The player dealt with the current orb (it is not offered again).
  void markOrbHandled();
  void resetHandledOrb();
  // The player takes part in a running match (the world's battle royale view).
  bool takingPart() const { return match.has_value() && match->me.has_value(); }
  // The own character is eliminated, and it watches another player.
  bool eliminated() const { return takingPart() && !match->me->alive; }
  bool spectating() const { return takingPart() && match->me->spectating != 0; }

  bool received = false;
  bool enabled = false;
  bool open = false;
  bool registered = false;
  double clockOffsetMs = 0.0;
  std::vector<BattleRoyalePhase> phases = defaultBattleRoyalePhases();
  std::optional<Orb> orb;
  std::optional<Match> match;
  std::vector<ZoneCircle> circles;
  int32_t cachedSeed = 0;
  bool circlesValid = false;
  int64_t handledOrbId = 0;
  int32_t revision = 0;

  // The document as it came and the local time it was applied at (the debug
  // documents and the HUD read it), the number applied, the match flag and
  // the second match flag (the match music).
  net::Json state;
  double stateTimeMs = 0;
  int statesApplied = 0;
  bool matchRunning = false;
  bool musicRunning = false;
};

// The English text of a battle royale reason code; empty for
// "BATTLE_ROYALE_ORB_OPENED", a general text for unknown codes.
std::string battleRoyaleMessage(const std::string& code);

}  // namespace vantrel::game
