// The world scene's side of the server's world feed: every snapshot's own
// entry (region, speeds, hit points, flags, buffs and statuses, badges, the
// own look and flight, the server move and the own server state), the move
// answers, the combat set-up at each world entry and the combat frame, and
// the scene's attack-target choice.
#include <algorithm>
#include <cmath>

#include "app/boot/boot_steps.h"
#include "app/combat/siege_structures.h"
#include "app/world/world_scene.h"
#include "assets/remote_config_service.h"
#include "core/file_bytes.h"
#include "core/log.h"
#include "core/net/proto/records.h"
#include "core/props.h"
#include "core/text.h"

namespace vantrel_app {

namespace {

constexpr const char* kSnapTag = "VantrelWorld";
constexpr const char* kFlightHint =
    "Flying mount: Space takes off and climbs. In the air, W/S moves, A/D turns and Ctrl descends; "
    "descending "
    "to the ground lands automatically.";

bool flagSet(const std::optional<bool>& flag) {
  return flag.value_or(false);
}

}  // namespace

// ---- Snapshots ----

void WorldScene::onSnapshot(const SnapshotMsg& incoming) {
  // 1. Held presentation: the projector rewrites a copy.
  SnapshotMsg held;
  const SnapshotMsg* snapshotPtr = &incoming;
  std::vector<int64_t> heldIds;
  if (projector.anyHeld()) {
    held = incoming;
    projector.rewriteSnapshot(
        held,
        [this](int64_t id) {
          if (id == ownId) return ownHp >= 0.0 ? ownHp : NAN;
          return remoteEntities.shownHp(id);
        },
        heldIds);
    snapshotPtr = &held;
  }
  const SnapshotMsg& snapshot = *snapshotPtr;
  // 2.
  localPlayer.noteServerTick(snapshot.tick, 0.0, snapshot.receivedAt * 1000.0);
  int originX = 0, originZ = 0;
  worldRenderer.origin(&originX, &originZ);
  // 3. The combat log.
  if (combatLogOn) {
    for (const vantrel::net::proto::ActorSnapshot& e : snapshot.actors) {
      if (static_cast<int64_t>(e.entityId) != ownId) continue;
      double x = e.x, z = e.z;
      scenePositionOf(static_cast<uint32_t>(e.regionId), originX, originZ, x, z);
      logPrint(kLogInfo, kSnapTag, "CLOG snap t=%.3f tick=%.0f #%lld %.2f,%.2f mv=%s%s", snapshot.receivedAt,
               snapshot.tick, static_cast<long long>(ownId), x, z, e.movement ? e.movement->c_str() : "-",
               flagSet(e.moveOmitted) ? " (omitted)" : "");
    }
  }
  // 4.
  remoteEntities.pushSnapshot(snapshot);
  hudBridge.applySnapshots(snapshot);
  worldFlows.noteSnapshot(snapshot);
  // 5.
  const bool masked = !snapshot.masks.empty();
  const bool full =
      !masked || snapshot.keyframe ||
      (!snapshot.actors.empty() && (snapshot.masks.empty() || (snapshot.masks[0] & 0x0203) != 0));
  // 6.
  size_t index = 0;
  for (; index < snapshot.actors.size(); ++index)
    if (static_cast<int64_t>(snapshot.actors[index].entityId) == ownId) break;
  if (index == snapshot.actors.size()) return;
  const vantrel::net::proto::ActorSnapshot& own = snapshot.actors[index];
  const bool slowOmitted = flagSet(own.slowOmitted);
  const auto regionId = static_cast<uint32_t>(vantrel::saturatingCast<int64_t>(own.regionId));
  double sx = own.x, sz = own.z;
  scenePositionOf(regionId, originX, originZ, sx, sz);

  // 7. A region change comes before any other own field.
  if (enterRegion(regionId)) {
    if (navStreamer && !inCave) navStreamer->setFocus(static_cast<float>(sx), static_cast<float>(sz));
    localPlayer.placeAt(&activeNav(), sx, own.y, sz, own.heading);
    localPlayer.caveId = inCave ? static_cast<uint16_t>(caveId | kCaveBit) : 0;
    resetRemoteActors();
    onTargetGone("region-change");
    lastRegionX = -1000;
    lastRegionZ = -1000;
  }
  // 8-10.
  if (own.movement) ownMotion = *own.movement;
  if (own.moveSpeed) localPlayer.setSpeeds(own.moveSpeed->walk, own.moveSpeed->run, ownMotion);
  if (own.maxHp && *own.maxHp > 0.0) ownMaxHp = *own.maxHp;
  if (own.hp && std::isfinite(*own.hp)) ownHp = *own.hp;
  // 11-12.
  const uint16_t mask = masked && index < snapshot.masks.size() ? snapshot.masks[index] : 0xFFFF;
  if (own.transform)
    ownTransformed = true;
  else if (absentFieldClears(masked, mask, 0x0201, slowOmitted))
    ownTransformed = false;
  // 13. The first own record after visuals were re-created on a resumed session.
  if (resumeDeathWait && masked && (mask & 0x0001) != 0) {
    resumeDeathWait = false;
    if (own.hp && *own.hp <= 0.0 && !combat.isDead()) ownDeathCheckRequested = true;
  }
  // 14.
  if (fxReady) {
    FxDirector::EntityFxState fx;
    fx.buffsPresent = own.buffs.has_value();
    if (own.buffs) {
      for (const auto& buff : *own.buffs) {
        fx.buffCodes.push_back(buff.skillCode);
        fx.casters.push_back(buff.casterId ? static_cast<int64_t>(*buff.casterId) : -1);
        fx.ownCopies.push_back(flagSet(buff.ownerCopy));
      }
    }
    if (own.imbue) fx.imbue = own.imbue->skillCode;
    if (own.wall) fx.wall = own.wall->skillCode;
    if (own.helper) fx.helper = own.helper->skillCode;
    fx.slowOmitted = slowOmitted;
    fxDirector.syncEntityFx(ownId, fx, true);
  }
  // 15. Helper name.
  if (own.helper)
    combat.helperName = own.helper->skillCode;
  else if (!(!own.buffs && slowOmitted))
    combat.helperName.clear();
  // 16. Own buffs.
  if (own.buffs) {
    std::vector<WorldFlows::OwnBuff> buffs;
    for (const auto& buff : *own.buffs) buffs.push_back({buff.skillCode, flagSet(buff.ownerCopy)});
    worldFlows.setOwnBuffs(std::move(buffs));
  } else if (!slowOmitted) {
    worldFlows.setOwnBuffs({});
  }
  // 17. Own statuses.
  if (own.statuses) {
    std::vector<StatusExpiry> expiries;
    for (const auto& status : *own.statuses) {
      expiries.push_back({status.status, status.expiresTick});
      combat.statusLevels[status.status] = {status.level, status.value};
      if (status.status == "fear")
        combat.fearSource = status.sourceEntityId && *status.sourceEntityId > 0
                                ? static_cast<int64_t>(*status.sourceEntityId)
                                : 0;
    }
    combat.setStatusExpiries(expiries);
  } else if (!slowOmitted) {
    combat.setStatusExpiries({});
  }
  // 18. Hidden and invisible.
  if (own.hidden)
    ownHidden = true;
  else if (absentFieldClears(masked, mask, 0x0081, slowOmitted))
    ownHidden = false;
  ownInvisible = ownHidden || flagSet(own.gmInvisible);
  // 19. Battlefield.
  if (own.battleField) {
    if (*own.battleField && ownBattleField == 0) worldFlows.markGuideSeen(50005);
    ownBattleField = *own.battleField ? 1 : 0;
  }
  // 20-22.
  if (own.pvpState) ownPvpState = *own.pvpState;
  if (own.freePvpTeam) ownFreePvpTeam = *own.freePvpTeam;
  ownStreamer = streamerBadge(own.streamer ? &*own.streamer : nullptr);
  ownJobType = own.jobIdentity ? own.jobIdentity->jobType : 0.0;
  // 23. The own look.
  if (actorsReady && full) {
    ActorLook look;
    look.fullRecord = true;
    look.refId = own.refCharId ? static_cast<uint32_t>(*own.refCharId) : 0;
    if (session.selectedModelId && *session.selectedModelId > 0)
      look.refId = static_cast<uint32_t>(*session.selectedModelId);
    if (own.equipment) {
      look.equipmentKnown = true;
      for (const auto& piece : *own.equipment)
        look.equipment.push_back(
            {static_cast<int>(piece.slot), piece.codeName, static_cast<int>(piece.optLevel)});
    }
    if (own.mount) {
      look.mountCode = own.mount->codeName;
      look.riding = own.mount->riding;
    }
    applyAvatarSlots(look);
    look.applyDebugEquipment();
    look.sitting = hudBridge.sitState.sitState == 1 || hudBridge.sitState.sitState == 2;
    ownLook = look;
    ownPresenter.present(ownPresentation, look, ownId);
    sound.noteOwnMount(look.mountCode, look.riding);
    std::string flyingCode;
    if (own.mount && own.mount->riding && own.mount->flight) {
      ownFlight.setFlightParameters(own.mount->flight->maxAltitude, own.mount->flight->cruiseSpeed,
                                    own.mount->flight->liftSpeed);
      gameState.flyingMount = true;
      flyingCode = own.mount->codeName;
    } else {
      ownFlight.clearFlightParameters();
      gameState.flyingMount = false;
    }
    if (startScreens.desktopLayout && !flyingCode.empty() && flyingCode != lastFlightHintCode && uiStarted) {
      const std::string key = std::string("pt.") + kFlightHint;
      std::string text = ui.text(key);
      if (text.empty() || text == key) text = kFlightHint;
      hudBridge.pushNotice(text, 0xEF99FF);
    }
    lastFlightHintCode = flyingCode;
    // A new own actor has had no translucency applied yet.
    if (ownPresentation.actorId != ownActorId) {
      ownTranslucency = -1.0f;
      ownActorId = ownPresentation.actorId;
    }
  }
  // 24. The server move.
  LocalPlayer::ServerMove move;
  if (own.move && own.move->destination && own.move->speed > 0.0 && std::isfinite(own.move->tick)) {
    worldFlows.markGuideSeen(50002);
    move.valid = true;
    move.tick = own.move->tick;
    move.speed = own.move->speed;
    double fx = own.move->fromX, fz = own.move->fromZ;
    scenePositionOf(regionId, originX, originZ, fx, fz);
    double dx = own.move->destination->x, dz = own.move->destination->z;
    scenePositionOf(regionId, originX, originZ, dx, dz);
    move.from[0] = fx;
    move.from[1] = own.move->fromY;
    move.from[2] = fz;
    move.destination[0] = dx;
    move.destination[1] = own.move->destination->y;
    move.destination[2] = dz;
  }
  localPlayer.setServerMove(move);
  // 25. The own server state.
  LocalPlayer::ServerState state;
  state.tick = snapshot.tick;
  state.x = sx;
  state.y = own.y;
  state.z = sz;
  state.heading = own.heading;
  state.receivedAt = snapshot.receivedAt;
  state.motion = own.movement ? *own.movement : "stand";
  if (own.movement)
    state.moving = state.motion != "stand";
  else
    state.moving = lastOwnPositionSeen && std::hypot(own.x - lastOwnX, own.z - lastOwnZ) > 0.01;
  lastOwnPositionSeen = true;
  lastOwnX = own.x;
  lastOwnZ = own.z;
  const double walk = own.moveSpeed ? own.moveSpeed->walk : 0.0;
  const double run = own.moveSpeed ? own.moveSpeed->run : 0.0;
  state.speed = ownMotionSpeed(state.motion, own.moveSpeed ? &walk : nullptr, own.moveSpeed ? &run : nullptr,
                               hudBridge.isRiding(), gameState.doubleSpeed);
  state.moveTick = own.move && std::isfinite(own.move->tick) ? own.move->tick : NAN;
  if (own.move && std::isfinite(own.move->tick) && own.move->destination && own.move->speed > 0.0 &&
      (state.motion == "walk" || state.motion == "run")) {
    const double rate = session.tickRate > 0.0 ? session.tickRate : 20.0;
    const double distance =
        std::hypot(own.move->destination->x - own.move->fromX, own.move->destination->z - own.move->fromZ);
    const double covered = own.move->speed * std::max(0.0, snapshot.tick - own.move->tick) / rate;
    state.moveInProgress = distance > 1e-6 && distance > covered;
  }
  if (ownFlight.hasPosition) {
    ownFlight.position[0] = sx;
    ownFlight.position[1] = own.y;
    ownFlight.position[2] = sz;
  }
  const bool wasFlying = ownFlight.active;
  const std::string flightText = own.flight ? own.flight->phase : std::string();
  if (ownFlight.applyServerFlight(flightText)) {
    gameState.flightText = ownFlight.serverText;
    if (gameState.flightText.empty()) gameState.flightActive = false;
    if (wasFlying && flightText.empty()) {
      localPlayer.route.clear();
      localPlayer.lastPathTime = localPlayer.pathStartTime;
      localPlayer.followTarget = false;
      localPlayer.followPending = false;
      localPlayer.pathActive = false;
    }
  }
  localPlayer.onServerState(state);
  ownFlight.position[0] = sx;
  ownFlight.position[1] = own.y;
  ownFlight.position[2] = sz;
  ownFlight.hasPosition = true;
  ownSnapshotSeen = true;
}

void WorldScene::onMoveAccepted(const std::string& json) {
  vantrel::net::proto::MoveAccepted answer{};
  if (!vantrel::net::proto::decode(json, answer)) return;
  localPlayer.onMoveAccepted(answer);
  const double t = now();
  if (combat.onMoveAnswer(static_cast<int64_t>(answer.requestSequence), answer.accepted,
                          flagSet(answer.partial), t)) {
    localPlayer.moveRequested = false;
    localPlayer.stopMovement(60, t);
    localPlayer.resetDirectionSend();
  }
  LocalPlayer::ArrivalAction action;
  if (localPlayer.takeArrivalAction(action)) {
    const double roundTrip = session.roundTripMs();
    // The lock lasts until the move's expected arrival, counted from now and
    // half the round trip (when known).
    const double travel = std::max(0.0, action.expectedAt - action.issuedAt);
    const double lag = roundTrip > 0.0 ? roundTrip / 2000.0 : 0.0;
    combat.actionLockUntil = std::max(combat.actionLockUntil, t + travel + lag);
    if (!action.attack && !action.talk) worldFlows.setPendingWalk(action.target);
  }
}

// ---- Combat set-up and frame ----

void WorldScene::setupCombat(const vantrel::net::proto::WorldEntered& entered) {
  const double clock = now();
  bindProjector();
  combat.setVitals(entered.hp, entered.maxHp, entered.mp, entered.maxMp, entered.level, entered.skillExp);
  combat.loadSkillBar(entered.learnedSkillIds ? *entered.learnedSkillIds : std::vector<double>{});
  catalogExported = worldFlows.exportCatalogEntries();
  if (entered.skillCooldowns)
    for (const auto& cd : *entered.skillCooldowns)
      combat.setEntryCooldown(cd.skillGroup, cd.cooldownKey, cd.remainingMs, clock);

  installCombatHooks();

  logPrint(kLogInfo, kSnapTag, "combat: hp %.0f/%.0f mp %.0f lvl %.0f skills %zu", entered.hp, entered.maxHp,
           entered.mp, entered.level, entered.learnedSkillIds ? entered.learnedSkillIds->size() : size_t{0});
}

void WorldScene::preloadMonsterSkills(const std::string& code) {
  if (code.empty() || !monstersSeen.insert(code).second) return;
  auto it = monsterSkills.find(code);
  if (it == monsterSkills.end() || !fxReady) return;
  fxDirector.preloadByIds(std::vector<double>(it->second.begin(), it->second.end()));
}

void WorldScene::buildCombatFrame(double t, CombatFrame& frame) {
  frame = CombatFrame{};
  frame.time = t;
  frame.serverTick = session.serverTick();
  frame.x = localPlayer.x;
  frame.z = localPlayer.z;
  frame.y = localPlayer.y;
  if (!localPlayer.route.empty()) {
    frame.hasPathTarget = true;
    frame.pathX = localPlayer.route.back()[0];
    frame.pathZ = localPlayer.route.back()[2];
    frame.hasLeadTarget = true;
    frame.leadX = frame.pathX;
    frame.leadZ = frame.pathZ;
  }
  frame.localFlag = localPlayer.followTarget || localPlayer.followPending;
  frame.riding = hudBridge.isRiding();
  frame.roundTripMs = session.roundTripMs();
  frame.speed = ownMotion == "run" ? localPlayer.runSpeed : ownMotion == "walk" ? localPlayer.walkSpeed : 0.0;
  frame.battleField = ownBattleField;
  frame.freePvpTeam = ownFreePvpTeam;
  frame.jobType = ownJobType;
  frame.pvpState = ownPvpState;
  frame.pvpZone = eventWorld.pvpZone();
  frame.pkProtection = settings.pkProtectionOn(ownName);
  frame.weaponProblem = weaponProblem(gameState.inventory);
}

std::vector<assist::Candidate> WorldScene::assistCandidates() {
  std::vector<assist::Candidate> out;
  const vantrel::game::FortressWarSides sides = fortressWarSides();
  remoteEntities.forEach([&](const RemoteEntities::Info& info) {
    if (!info.present || info.kind != "mob") return;
    double x = info.x, z = info.z;
    remoteEntities.toScene(info.regionId, x, z);
    // Dead and own-side monsters stay listed but are never picked.
    const bool valid = !info.dead && info.hp != 0.0 && !sides.isFriendlyMob(info.kind.c_str(), info.guildId);
    out.push_back(assist::Candidate{info.id, x, z, valid});
  });
  return out;
}

bool WorldScene::partyHas(int64_t id) const {
  for (const auto& member : gameState.party.members)
    if (member.entityId == id) return true;
  return false;
}

bool WorldScene::lineOfSightTo(int64_t id) {
  const RemoteEntities::Info* info = remoteEntities.find(id);
  if (info == nullptr || localPlayer.nav == nullptr) return true;
  double x = info->x, z = info->z;
  remoteEntities.toScene(info->regionId, x, z);
  if (localPlayer.navMissingAt(x, z)) return true;
  return !activeNav().lineBlocked(localPlayer.x, localPlayer.y, localPlayer.z, x, info->y, z);
}

int64_t WorldScene::acquireAttackTarget() {
  constexpr double kReach = 220.0;
  // A usable current target is kept while in reach; out of reach it is the
  // answer only when no candidate is found.
  int64_t fallback = 0;
  const int64_t current = combat.targetId;
  TargetInfo target;
  if (current != 0 && current != ownId && lookupTarget(current, target) && !target.dead && target.hp != 0.0 &&
      !(target.kind == "player" && partyHas(current))) {
    double x = target.x, z = target.z;
    remoteEntities.positionAt(current, now(), x, z);
    if (std::hypot(x - localPlayer.x, z - localPlayer.z) <= kReach) return current;
    fallback = current;
  }
  assist::TargetQuery query;
  query.radius = kReach;
  query.gatherCount = 3;
  if (localPlayer.nav != nullptr && !localPlayer.navMissingAt(localPlayer.x, localPlayer.z))
    query.finalAccept = [this](const assist::Candidate& c) { return lineOfSightTo(c.id); };
  std::optional<assist::Candidate> chosen =
      assist::chooseTarget(localPlayer.x, localPlayer.z, assistCandidates(), query);
  return chosen ? chosen->id : fallback;
}

bool WorldScene::weaponBarOn() {
  if (ui.isPc() || phase != WorldPhase::InWorld) return false;
  const double t = now();
  if (weaponBarReadAt < 0.0 || t - weaponBarReadAt >= 1.0) {
    weaponBarReadAt = t;
    weaponBarCached = vantrel::assets::RemoteConfigService::instance().moduleEnabled("weaponBar", false);
  }
  return weaponBarCached;
}

void WorldScene::syncWeaponSwap(double t) {
  if (t < weaponSwapNextAt) return;
  weaponSwapNextAt = t + 0.25;
  if (phase != WorldPhase::InWorld || !weaponBarOn()) return;
  const std::string key = ownName.empty() ? std::string("*") : ownName;
  // The store's settings when the interface runs; the scene's copy otherwise.
  const vantrel::game::Settings& current = uiStarted ? ui.settingsStore().current() : settings;
  vantrel::game::WeaponSwapSets sets = vantrel::game::weaponSwapLoad(current, key);
  if (!vantrel::game::pruneMissingSwapItems(swapItemTracker, key, sets, gameState.inventory, t)) return;
  vantrel::game::Settings next = current;
  vantrel::game::weaponSwapSave(next, key, sets);
  if (uiStarted)
    ui.settingsStore().update(next);
  else
    settings = next;
}

void WorldScene::releaseCombatEvents() {
  if (pendingCombatEvents.empty()) return;
  std::vector<vantrel::game::CombatEvt> events = std::move(pendingCombatEvents);
  pendingCombatEvents.clear();
  for (vantrel::game::CombatEvt& event : events) {
    if (fxDirector.ready) fxDirector.presentCombatEvents(1, event.startedTick, session.tickRate);
    presentedCombatEvents.push_back(std::move(event));
  }
}

}  // namespace vantrel_app
