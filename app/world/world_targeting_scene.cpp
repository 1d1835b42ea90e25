// The world scene's targeting: the target lookup the combat controller and
// the input use, target cycling, the nearest unique monster and the nearest
// loot of the pickup verb.
#include <cmath>

#include "app/world/world_label_rules.h"
#include "app/world/world_scene.h"
#include "app/world/world_targeting.h"

namespace vantrel_app {

bool WorldScene::lookupTarget(int64_t id, TargetInfo& out) {
  if (id <= 0) return false;
  out.id = id;
  // The own pet.
  const int64_t pet = ownPetId();
  if (pet != 0 && id == pet) {
    const RemoteEntities::Info* info = remoteEntities.find(id);
    out.present = true;
    if (info != nullptr) {
      out.x = info->x;
      out.z = info->z;
      out.codeName = info->codeName;
      out.dead = info->dead;
      out.name = info->name.empty() ? hudBridge.entityLabel("", info->codeName, info->refId) : info->name;
      const double hp = std::isnan(info->hp) ? 0.0 : info->hp;
      out.hp = hp;
      out.maxHp = 0.0;
    }
    out.ownBelonging = true;
    out.ownerId = ownId;
    out.kind = "pet";
    return true;
  }
  // The own character.
  if (id == ownId) {
    out.present = true;
    out.x = localPlayer.x;
    out.y = localPlayer.y;
    out.z = localPlayer.z;
    out.hp = ownHp;
    out.maxHp = ownMaxHp;
    out.dead = combat.isDead();
    out.kind = "player";
    out.name = ownName;
    return true;
  }
  // The own transport.
  if (remoteEntities.transportOf(ownId) == id) {
    out.present = true;
    out.x = localPlayer.x;
    out.y = localPlayer.y;
    out.z = localPlayer.z;
    out.hp = out.maxHp = 0.0;
    if (const auto& transport = gameState.companions.transport) {
      out.maxHp = transport->maxHp > 0.0 ? transport->maxHp : 0.0;
      out.hp = transport->hp;
      out.dead = transport->dead;
      out.codeName = transport->codeName;
      out.name = hudBridge.entityLabel(transport->name, transport->codeName, 0);
    }
    out.ownBelonging = true;
    out.ownerId = ownId;
    out.kind = "transport";
    return true;
  }
  // A remote entity.
  const RemoteEntities::Info* info = remoteEntities.find(id);
  if (info == nullptr || !info->present) return false;
  out.present = true;
  out.x = info->x;
  out.z = info->z;
  out.hp = std::isnan(info->hp) ? -1.0 : info->hp;
  out.dead = info->dead;
  out.kind = info->kind;
  out.codeName = info->codeName;
  out.ownerId = info->ownerId;
  out.attackableMob = info->kind == "mob" && !out.friendlyMob;
  if (info->kind == "player")
    out.name = info->name.empty() ? info->codeName : info->name;
  else
    out.name = hudBridge.entityLabel(info->name, info->codeName, info->refId);
  return true;
}

void WorldScene::cycleTarget() {
  if (!inWorld) return;
  combat.pendingAttack = false;
  assist::CandidateTest onScreen;
  if (lastCamera.valid) {
    onScreen = [this](const assist::Candidate& c) {
      if (remoteEntities.find(c.id) == nullptr) return true;
      float sx = 0.0f, sy = 0.0f;
      if (!projectToScreen(lastCamera.view, lastCamera.projection, lastCamera.width, lastCamera.height,
                           float(c.x), float(localPlayer.y), float(c.z), sx, sy))
        return false;
      return sx >= 0.0f && sx <= lastCamera.width && sy >= 0.0f && sy <= lastCamera.height;
    };
  }
  const int64_t next = assist::nextTarget(localPlayer.x, localPlayer.z, assistCandidates(), combat.targetId,
                                          220.0, onScreen, {});
  if (next != 0) {
    combat.setTarget(next);
  } else if (uiStarted) {
    ui.systemNotice(ui.text("ui.UIIT_MSG_STRGERR_CANNOT_FIND_TARGET"));
  }
}

int64_t WorldScene::nearestUniqueId() {
  if (!inWorld || combat.isDead()) return 0;
  int64_t best = 0;
  double bestDistance = 48400.0;
  remoteEntities.forEach([&](const RemoteEntities::Info& info) {
    if (!info.present || info.kind != "mob" || info.dead || info.hp == 0.0) return;
    const int rarity = worldFlows.monsterRarity(info.id);
    if (rarity != 3 && rarity != 8) return;
    const double dx = info.x - localPlayer.x;
    const double dz = info.z - localPlayer.z;
    const double d2 = dx * dx + dz * dz;
    if (d2 < bestDistance) {
      bestDistance = d2;
      best = info.id;
    }
  });
  return best;
}

void WorldScene::targetNearestUnique() {
  if (!inWorld || combat.isDead()) return;
  const int64_t unique = nearestUniqueId();
  if (unique != 0) {
    if (unique == combat.targetId) return;
    combat.pendingAttack = false;
    combat.setTarget(unique);
  } else if (uiStarted) {
    ui.systemNotice(ui.text("hud.uq.none"));
  }
}

int64_t WorldScene::nearestLootId() {
  return worldFlows.pickupPlanner.nearestLoot(localPlayer.x, localPlayer.z, double(ownId), 1e12, now());
}

}  // namespace vantrel_app
