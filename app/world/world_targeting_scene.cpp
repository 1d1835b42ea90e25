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
  combat.clearPendingAttack();
  std::vector<assist::Candidate> candidates = assistCandidates();

  // Hostile players: the fortress-war relation first, then the open combat
  // of the events (everybody outside the party), then the controller's rules.
  const vantrel::game::FortressWarSides sides = fortressWarSides();
  const bool openCombat = eventWorld.pvpZone();
  CombatController::PvpRecord ownPvp;
  ownPvp.pvpState = ownPvpState;
  ownPvp.freePvpTeam = ownFreePvpTeam;
  ownPvp.jobType = ownJobType;
  ownPvp.battleField = ownBattleField;
  ownPvp.pvpZone = openCombat;
  const auto addPlayerCandidate = [&](const RemoteEntities::Info& info) {
    if (!info.present || info.kind != "player" || info.dead || info.hp == 0.0 || info.id == ownId) return;
    bool hostile = false;
    if (const int32_t r = sides.isOtherGuild(remoteEntities.guildIdOf(info.id)); r >= 0) {
      hostile = r == 1;
    } else if (openCombat) {
      hostile = !partyHas(info.id);
    } else {
      TargetInfo seen;
      CombatController::TargetInfo target;
      if (lookupTarget(info.id, seen)) {
        target.found = true;
        target.kind = seen.kind;
        target.name = seen.name;
        target.dead = seen.dead;
        target.hp = seen.hp;
        target.maxHp = seen.maxHp;
      }
      hostile = target.found && combat.isHostile(target, info.id, ownPvp);
    }
    if (!hostile) return;
    double x = info.x, z = info.z;
    remoteEntities.toScene(info.regionId, x, z);
    candidates.push_back(assist::Candidate{info.id, x, z, true});
  };
  remoteEntities.forEach(addPlayerCandidate);

  // The strict on-screen test, only while the camera is valid; entities the
  // table does not know pass.
  assist::CandidateTest onScreenStrict;
  if (lastCamera.valid) {
    onScreenStrict = [this](const assist::Candidate& c) {
      const RemoteEntities::Info* info = remoteEntities.find(c.id);
      if (info == nullptr) return true;
      float sx = 0.0f, sy = 0.0f;
      if (!projectToScreen(lastCamera.view, lastCamera.projection, lastCamera.width, lastCamera.height,
                           float(c.x), float(info->y), float(c.z), sx, sy))
        return false;
      return sx >= 0.0f && sx <= lastCamera.width && sy >= 0.0f && sy <= lastCamera.height;
    };
  }
  // The line of sight, only while the own position has navigation data.
  assist::CandidateTest lineOfSight;
  if (localPlayer.nav != nullptr && !localPlayer.navMissingAt(localPlayer.x, localPlayer.z))
    lineOfSight = [this](const assist::Candidate& c) { return lineOfSightTo(c.id); };

  const int64_t next = assist::nextTarget(localPlayer.x, localPlayer.z, candidates, combat.targetId, 220.0,
                                          onScreenStrict, lineOfSight);
  if (next != 0) {
    combat.setTarget(next);
  } else if (uiStarted) {
    ui.systemNotice(ui.text("ui.UIIT_MSG_STRGERR_CANNOT_FIND_TARGET"));
  }
}

int64_t WorldScene::nearestUniqueId() {
  if (!inWorld || combat.isDead()) return 0;
  // Unique monsters (ranks 3 and 8) in sight; with navigation data at the own
  // position, one behind a wall is dropped.
  std::vector<assist::Candidate> uniques;
  const bool navHere = localPlayer.nav != nullptr && !localPlayer.navMissingAt(localPlayer.x, localPlayer.z);
  const auto addUniqueCandidate = [&](const RemoteEntities::Info& info) {
    if (!info.present || info.kind != "mob" || info.dead || info.hp == 0.0) return;
    const int rank = worldFlows.monsterRarity(info.id);
    if (rank != 3 && rank != 8) return;
    if (navHere && !lineOfSightTo(info.id)) return;
    double x = info.x, z = info.z;
    remoteEntities.toScene(info.regionId, x, z);
    uniques.push_back(assist::Candidate{info.id, x, z, true});
  };
  remoteEntities.forEach(addUniqueCandidate);
  // The nearest below 220 units; the first met wins a tie.
  int64_t best = 0;
  double bestDistance = 48400.0;
  for (const assist::Candidate& c : uniques) {
    const double dx = c.x - localPlayer.x;
    const double dz = c.z - localPlayer.z;
    const double d2 = dx * dx + dz * dz;
    if (d2 < bestDistance) {
      bestDistance = d2;
      best = c.id;
    }
  }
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
