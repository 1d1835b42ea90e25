// Scene operations that the start-up and the hooks call and that the
// pre-world screens, the world entry, the targeting and the HUD build. Until
// they are in, each answers that nothing happened; their issues replace these
// bodies, not the operations.
#include "app/world/world_scene.h"

namespace vantrel_app {

void WorldScene::weaponSwap(int) {}

bool WorldScene::pcCommand(const std::string& verb) {
  return runKeyAction(verb);
}

}  // namespace vantrel_app
