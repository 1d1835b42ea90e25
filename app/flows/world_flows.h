// The gameplay flows bound to the world (NPC talk, quests, resurrection,
// walking, commerce loads, channel switches, arenas) and the per-frame session
// flows. The world flows hold the bot driver once they are bound. Until the
// flows are in, every walk, trace and request answers that nothing started.
#pragma once

#include <cstdint>

#include "app/world/feedback/gate_flow.h"
#include "game/model/events/battle_match_state.h"
#include "game/travel/teleport_gates.h"

namespace vantrel_app {

class SessionFlows {
 public:
  // A teleport or channel switch is in progress.
  bool switching = false;
};

class WorldFlows {
 public:
  // True while the world flows hold a bot driver and it is running.
  bool botRunning() const { return botActive; }
  // Starts reading the bot's catalog on a loader thread.
  void loadBotCatalog() { catalogLoadStarted = true; }
  // Auto-walk to a map point (region id, region-local and scene coordinates);
  // false when it did not start (the flows give their own refusal notice).
  bool mapAutoWalk(int, double, double, double, double) { return false; }
  // Auto-walk to a point of a region or dungeon.
  bool autoWalkInDungeon(int, double, double, double) { return false; }
  // Follows the current target; true when following started.
  bool traceTarget() { return false; }
  void browseStall(int64_t) {}
  void startQuestAutoWalk(int) {}
  void requestExchange(int64_t) {}

  bool botActive = false;
  bool catalogLoadStarted = false;
  // The leading flag of the flows' state, cleared before a skill press.
  bool leadingFlag = false;
  // The two trace flags.
  bool traceOn = false;
  bool traceFollow = false;
  GateFlow gates;
  vantrel::game::TeleportGates teleportGates;
  vantrel::game::BattleMatchState battleMatch;
};

}  // namespace vantrel_app
