// Scene operations that the start-up and the hooks call and that the
// pre-world screens, the world entry, the targeting and the HUD build. Until
// they are in, each answers that nothing happened; their issues replace these
// bodies, not the operations.
#include "app/world/world_scene.h"

namespace vantrel_app {

void WorldScene::castImbue() {}

void WorldScene::weaponSwap(int) {}

bool WorldScene::pcCommand(const std::string&) {
  return false;
}

// The own character and the remote entities; the own pet and transport come
// with the targeting.
bool WorldScene::lookupTarget(int64_t id, TargetInfo& out) {
  if (id <= 0) return false;
  if (id == ownId) {
    out = TargetInfo{id, "player", ownName, false};
    return true;
  }
  const RemoteEntities::Info* entity = remoteEntities.find(id);
  if (!entity) return false;
  out = TargetInfo{id, entity->kind, entity->name, entity->dead};
  return true;
}

}  // namespace vantrel_app
