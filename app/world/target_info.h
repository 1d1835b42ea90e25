// What the world knows of a target entity, as the HUD, the GM console, the
// chat commands and the flows ask for it.
#pragma once

#include <cstdint>
#include <string>

namespace vantrel_app {

struct SceneTargetInfo {
  int64_t id = 0;
  std::string kind;  // "player", "mob", "npc", "pet", "transport"
  std::string name;
  bool dead = false;
  bool present = false;
  double x = 0.0, y = 0.0, z = 0.0;
  double hp = -1.0;
  double maxHp = -1.0;
  bool attackableMob = false;
  bool friendlyMob = false;
  std::string codeName;
  bool structure = false;
  double heading = 0.0;  // radians
  int64_t ownerId = 0;
  bool ownBelonging = false;
  double modelHeight = 0.0;
};

}  // namespace vantrel_app
