// The gameplay flows bound to the world (NPC talk, quests, resurrection,
// walking, commerce loads, channel switches, arenas) and the per-frame session
// flows. The world flows hold the bot driver once they are bound.
#pragma once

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

  bool botActive = false;
};

}  // namespace vantrel_app
