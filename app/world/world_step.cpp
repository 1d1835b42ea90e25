// The world step: one frame of the world once the character is in it. The
// server's snapshots and combat batches in arrival order, the navigation the
// own character walks on, the player's input turned into movement, combat,
// the movement intents, the remote entities and the own character's
// presentation, and the watches over its death and revival.
#include <algorithm>
#include <cmath>
#include <optional>

#include "app/world/world_scene.h"
#include "core/log.h"
#include "core/props.h"
#include "core/text.h"
#include "ui/src/windows/bug_reporter.h"

namespace vantrel_app {

namespace {

constexpr const char* kStepTag = "VantrelWorld";
constexpr double kRegionUnits = 1920.0;

// Simulation ticks due this frame: whole steps of the accumulated time, at
// most the ticker's limit (the rest of a long frame is dropped).
int advanceTicks(FixedStepTicker& ticker, double dt) {
  ticker.accumulator += std::max(dt, 0.0);
  int n = static_cast<int>(std::floor(ticker.accumulator / ticker.step));
  if (n > ticker.maxSteps) {
    n = ticker.maxSteps;
    ticker.accumulator = 0.0;
  } else {
    ticker.accumulator -= n * ticker.step;
  }
  return n;
}

}  // namespace

bool WorldScene::ownPosition(double& x, double& y, double& z) const {
  x = localPlayer.x;
  y = localPlayer.y;
  z = localPlayer.z;
  return inWorld;
}

void WorldScene::onCombatBatch(CombatBatch batch, double now) {
  projector.setClock(batch.serverTick * 1000.0 / std::max(tickRate, 1.0));
  projector.batchTimeMs = batch.receivedAt * 1000.0;
  recordOwnCombatEvents(batch, batch.receivedAt * 1000.0);
  const double ownEntity = static_cast<double>(ownId);
  for (const CombatEvt& e : batch.events)
    if (e.type == vantrel::game::combat_type::died && e.entityId == ownEntity) diedReceived = true;
  if (dropOwnDied) {
    const double own = static_cast<double>(ownId);
    std::erase_if(batch.events, [own](const CombatEvt& e) {
      const bool died = e.type == vantrel::game::combat_type::died && e.entityId == own;
      const bool lethalHit = e.type == vantrel::game::combat_type::hit && e.targetId == own && e.hp == 0;
      return died || lethalHit;
    });
  }
  if (frameTrace) frameTrace("batch");
  projector.acceptBatch(batch, now * 1000.0);
  flushDeferredProjectorInput(now);
}

void WorldScene::flushDeferredProjectorInput(double now) {
  std::vector<DeferredProjectorEvent> events = std::move(deferredProjectorEvents);
  std::vector<double> attackIds = std::move(abandonedAttackIds);
  deferredProjectorEvents.clear();
  abandonedAttackIds.clear();
  // An attack's hit points count from the start of its animation: the due
  // time when known, else now.
  for (const DeferredProjectorEvent& deferred : events)
    projector.armFromEvent(deferred.event, std::isfinite(deferred.dueMs) ? deferred.dueMs : now * 1000.0);
  for (double attackId : attackIds) projector.abandon(attackId);
}

// Minimised, the scene watches the channel and the own death and respawn in
// the snapshots the world step takes (each snapshot is consumed once).
static void noteBackgroundSnapshot(WorldScene& scene, const SnapshotMsg& snapshot) {
  if (snapshot.channel != 0 && snapshot.channel != scene.lastChannelSeen) {
    scene.lastChannelSeen = snapshot.channel;
    scene.worldFlows.noteChannel(scene.lastChannelSeen);
  }
  for (const SnapshotEvent& event : snapshot.events) {
    if (event.entityId != scene.ownId || scene.ownId == 0) continue;
    if (event.kind == SnapshotEvent::Death) {
      scene.ownDead = true;
      scene.resurrectionTime = 0.0;
    } else if (event.kind == SnapshotEvent::Respawn || event.kind == SnapshotEvent::Resurrection) {
      scene.ownDead = false;
      if (std::isfinite(event.time) && event.time > 0.0) scene.resurrectionTime = event.time;
    }
  }
}

void WorldScene::updateWorld(float dtSeconds, double t, bool background) {
  // 1. Gate.
  if (!inWorld) return;
  const double dt = std::min(static_cast<double>(dtSeconds), 0.2);

  // 2. Imbue auto-renew retry.
  if (pendingImbue.renewAt > 0.0 && t >= pendingImbue.renewAt) {
    pendingImbue.renewAt = 0.0;
    renewImbue(t);
  }

  // 3. The server-stored settings sections (bound once per scene) and their
  // batched upload when one is due.
  bindSkillbarSettings();
  bindUiSettings();
  if (std::optional<std::string> upload = gameState.characterSettings.takeUpload(t * 1000.0))
    session.send(0x00C3, *upload);

  // 4. Voice preferences into the settings, only on a change.
  const vantrel::game::VoiceSession& voice = gameState.partyVoice;
  if (voice.prefsRevision != voicePrefsRevisionSeen) {
    voicePrefsRevisionSeen = voice.prefsRevision;
    const std::string text = vantrel::game::voicePrefsToText(voice.prefs);
    const int gain = vantrel::saturatingCast<int>(std::round(voice.inputGain * 100.0));
    if (uiStarted &&
        (text != settings.partyVoicePeers || voice.microphoneDevice != settings.partyVoiceMicDevice ||
         gain != settings.partyVoiceMicGain)) {
      vantrel::game::Settings next = settings;
      next.partyVoicePeers = text;
      next.partyVoiceMicDevice = voice.microphoneDevice;
      next.partyVoiceMicGain = gain;
      ui.settingsStore().update(next);
      settings = next;
      voicePrefsTextSaved = text;
    }
  }

  // The automatic static cap under memory or frame-rate pressure, and the soak test.
  if (!background) {
    updateStaticCapAuto(dt, t);
    soakStep(t);
    // Web world files, minimap tiles and the UI packs.
    updateAerialTiles();
    updateCartography();
    updateWebWorld(t);
    updateUiPacks(t);
  }

  // 5. Damage hold and release.
  projector.holdAndRelease(t * 1000.0);

  // 6. Snapshots and combat batches by arrival number.
  std::vector<SnapshotMsg> snapshots = session.takeSnapshots();
  std::vector<CombatBatch> batches = session.takeCombatBatches();
  size_t nextBatch = 0;
  const auto applyBatch = [this, t](CombatBatch& batch) {
    if (batch.serverHellos != lastConnectionCount) {
      lastConnectionCount = batch.serverHellos;
      worldFlows.notePickupConnection(batch.serverHellos);
    }
    onCombatBatch(std::move(batch), t);
  };
  if (background && !snapshots.empty()) snapshotsTakenInBackground = true;
  for (const SnapshotMsg& snapshot : snapshots) {
    while (nextBatch < batches.size() && batches[nextBatch].serial < snapshot.serial)
      applyBatch(batches[nextBatch++]);
    if (frameTrace) frameTrace("snapshot");
    if (background) noteBackgroundSnapshot(*this, snapshot);
    onSnapshot(snapshot);
  }
  while (nextBatch < batches.size()) applyBatch(batches[nextBatch++]);
  if (session.serverHellos != lastConnectionCount) {
    lastConnectionCount = session.serverHellos;
    worldFlows.notePickupConnection(session.serverHellos);
  }
  if (background && session.channelId != lastChannelSeen) {
    lastChannelSeen = session.channelId;
    worldFlows.noteChannel(lastChannelSeen);
  }

  // 7. Navigation, and the cave waiting for its data.
  syncNavBinding(t);
  if (caveRenderPending && t - caveCheckAt >= 1.0) checkCaveRendered();

  // 8. Siege blockers, the target and the own position for the remote entities.
  syncSiegeBlockers();
  session.selectTarget(combat.targetId);

  // 9. Input.
  LocalPlayer::Frame frame;
  if (stickLock) {
    if (context.uiMode == 1 || combat.isDead()) {
      stickLock = false;
      stickGuardStart = -1.0;
      logPrint(kLogInfo, kStepTag, "stick lock: off (%s)", "guard");
    } else {
      const bool guardHolds = localPlayer.movementMode == 1 && localPlayer.movementModeMarked &&
                              !localPlayer.pathActive && !localPlayer.gliding && !localPlayer.followTarget &&
                              !localPlayer.moveRequested && !combat.attacking;
      if (!guardHolds) {
        stickGuardStart = -1.0;
      } else if (stickGuardStart < 0.0) {
        stickGuardStart = t;
      } else if (t - stickGuardStart >= 0.4) {
        stickLock = false;
        stickGuardStart = -1.0;
        logPrint(kLogInfo, kStepTag, "stick lock: off (%s)", "guard");
      }
    }
  }
  movementRequest();
  const bool blocked = worldFlows.dialogOrTradeOpen();
  frame.moveRequested = movementInput.requested && !blocked;
  std::copy(std::begin(movementInput.detail), std::end(movementInput.detail), frame.detail);
  frame.heading = movementInput.heading;
  frame.strength = movementInput.strength;
  frame.stickLockDrive = stickPointer < 0 && stickLock;
  frame.cameraYaw = camYaw;
  frame.settingsValue = settings.frameCap;
  frame.mode = gameState.modeFlag && !hudBridge.headView ? 2 : 1;
  frame.now = t;
  frame.dt = dt;
  frame.serverTick = session.serverTick();

  // The attack hold: movement waits while an attack runs, unless the player
  // turns away by more than 60 degrees.
  if (frame.moveRequested && !frame.stickLockDrive && movementHeld &&
      frame::headingLeftHold(frame.heading, attackHoldHeading)) {
    movementHeld = false;
    movementBrokeAttack = false;
    localPlayer.resetDirectionSend();
  } else if (!frame.moveRequested) {
    movementHeld = false;
    movementBrokeAttack = false;
  } else if ((movementBrokeAttack || frame.stickLockDrive) && combat.attacking) {
    if (!movementHeld) attackHoldHeading = frame.heading;
    movementHeld = true;
    frame.moveRequested = false;
    frame.turnOnly = true;
  } else if (movementHeld) {
    movementHeld = false;
    localPlayer.resetDirectionSend();
  }
  const uint32_t moveCounterBefore = localPlayer.moveCounter;
  frame.blockReasons = frame.moveRequested ? worldFlows.movementBlockReasons() : 0;
  frame.hardStatus = combat.hardStatusActive(true, frame.serverTick);

  // 10. Combat.
  std::vector<MoveMessage> moves;
  updateCombat(t, frame, moves);

  // 11. Attack animation.
  bool ownAttacking = false;
  if (!background && fxReady && fxDirector.ready) {
    ownAttacking = fxDirector.hasAttackAnimation(ownId);
    worldFlows.setOwnAttacking(ownAttacking);
    if (pendingLookupTarget != 0 && (ownAttacking || t < combat.busyUntil)) {
      TargetInfo target;
      if (lookupTarget(pendingLookupTarget, target)) {
        if (const RemoteEntities::Info* info = remoteEntities.find(pendingLookupTarget)) {
          lookupX = info->x;
          lookupZ = info->z;
        }
        localPlayer.facePoint(lookupX, lookupZ);
      } else {
        pendingLookupTarget = 0;
        localPlayer.faceRequested = false;
      }
    }
  }

  // 12-14. Skill-bar flags, the world flows, UI bits.
  worldFlows.setSkillBarFlags(skillBarMode != 0, skillBarMode == 1 || skillBarMode == 2);
  worldFlows.update(frame, moves, frame.moveRequested);
  if (uiStarted && worldFlows.wantsCapsuleDialog && !ui.isOpen(static_cast<vantrel::ui::WindowId>(75)))
    ui.openWindow(static_cast<vantrel::ui::WindowId>(75));

  // 15. Tick clock.
  const double rate = session.ticksPerSecond();
  tickRate = rate > 0.0 ? rate : 30.0;
  const int ticks = advanceTicks(worldTicker, dt);
  localPlayer.attackBusy = !background && (ownAttacking || t < combat.busyUntil);

  // 17. The own character.
  const double alpha = std::min(worldTicker.accumulator / worldTicker.step, 1.0);
  localPlayer.step(frame, ticks, alpha, moves);
  if (frame.moveRequested && !movementBrokeAttack && localPlayer.moveCounter != moveCounterBefore) {
    movementBrokeAttack = true;
    combat.clearPendingAttack();
  }

  // 18. Send the movement: a stop after a move of the same frame names that move.
  bool moveSentThisFrame = false;
  uint32_t lastMoveSequence = 0;
  for (MoveMessage& move : moves) {
    if (move.stop && moveSentThisFrame) {
      move.intent.stopForSequence = lastMoveSequence;
      move.intent.movement = movementInput.stopDetail.empty()
                                 ? move.intent.movement
                                 : std::optional<std::string>(movementInput.stopDetail);
    }
    if (!session.sendMove(move.intent)) continue;
    const uint32_t sequence = static_cast<uint32_t>(session.outboundSequence());
    if (move.stop) {
      localPlayer.onStopSent(sequence, move.stopFor());
    } else {
      lastMoveSequence = sequence;
      moveSentThisFrame = true;
      localPlayer.onMoveSent(sequence);
    }
    combat.notePursuitRequest(sequence, move.pursuitTarget() > 0, move.pursuitTarget(), move.stop);
  }

  // 19. Events of the world.
  if (!background) {
    updateBattleRoyale(t);
    updateUniqueDarkness(static_cast<float>(dt));
  }

  // 20. Own mirror.
  if (ownMirrorOn) {
    ownMirrored = true;
  } else if (ownMirrored) {
    ownMirrored = false;
  }

  // 21. Remote entities and the projector's queue.
  releaseCombatEvents();
  flushDeferredProjectorInput(t);

  // 22. Background: only the region prefetch and the streaming focus.
  if (background) {
    followRegion();
    return;
  }

  // 23. Presentation.
  if (actorsReady && ownActorId != 0 && hudBridge.headView) {
    for (int i = 0; i < ticks; ++i) {
      vantrel::render::ActorInstance* own = actorRenderer.actor(ownActorId);
      const auto bone = own ? own->bones.find("Bip01 Head") : decltype(own->bones.end()){};
      if (own == nullptr || bone == own->bones.end()) {
        headHeight = std::nan("");
        continue;
      }
      const double target = own->y + bone->second[13] * own->scale - localPlayer.y;
      const double tick = 1.0 / tickRate;
      if (std::isfinite(headHeight) && std::isfinite(tick))
        headHeight += (1.0 - std::exp(-4.0 * std::max(tick, 0.0))) * (target - headHeight);
      else
        headHeight = target;
    }
  }
  presentedX = localPlayer.x;
  presentedY = localPlayer.y;
  presentedZ = localPlayer.z;
  presentedValid = true;
  updateCompanion();

  // The own-died watch.
  if (!combat.isDead()) {
    const double hp = ownHp;
    const bool inGrace = resumedAt > 0.0 && t - resumedAt < 1.0;
    if (ownSnapshotSeen && hp <= 0.0 && !inGrace) {
      if (diedEpisodeAt < 0.0) diedEpisodeAt = t;
      const bool held = projector.isHeld(ownId);
      diedHeldWhileLethal = diedHeldWhileLethal || held;
      if (held) {
        lethalSince = -1.0;
      } else {
        if (lethalSince < 0.0) lethalSince = t;
        if (diedReceived || t - lethalSince >= 1.5) {
          if (!diedReceived) reportOwnDeathMissing(t);
          lethalSince = -1.0;
          diedReceived = false;
          CombatEvt died;
          died.type = vantrel::game::combat_type::died;
          died.typeText = "died";
          died.entityId = static_cast<double>(ownId);
          died.startedTick = session.serverTick();
          projector.injectEvent(died);
          combat.dead = true;
        }
      }
    } else {
      diedEpisodeAt = -1.0;
      diedHeldWhileLethal = false;
      lethalSince = -1.0;
    }
  } else {
    // The own-revive watch.
    if (ownHp > 0.0 && !projector.isHeld(ownId)) {
      if (reviveWatchStart < 0.0) reviveWatchStart = t;
      if (t - reviveWatchStart >= 3.0) {
        reviveWatchStart = -1.0;
        logPrint(kLogInfo, kStepTag, "own-revive-watch: dead with authoritative hp %.0f, standing up", ownHp);
        vantrel::ui::BugReporter::instance().logConsoleLine(
            "death",
            "own-revive-watch: dead with authoritative hp " +
                std::to_string(vantrel::saturatingCast<int64_t>(ownHp)),
            t * 1000.0);
        CombatEvt revived;
        revived.type = vantrel::game::combat_type::resurrected;
        revived.typeText = "resurrected";
        revived.entityId = static_cast<double>(ownId);
        revived.startedTick = session.serverTick();
        revived.hp = ownHp;
        projector.injectEvent(revived);
      }
    } else {
      reviveWatchStart = -1.0;
    }
  }

  // The dead pose.
  if (combat.isDead() != deadSeen) {
    deadSeen = combat.isDead();
    if (deadSeen) {
      worldFlows.pendingWalk.reset();
      localPlayer.stopMovement(60, t);
      localPlayer.resetDirectionSend();
    }
  }

  // Region prefetch, streaming focus, renderer focus.
  followRegion();
  updateGateModels();
  if (worldGpuReady) worldRenderer.setCaveMode(inCave);
  syncDungeonRoom();
  if (actorsReady || worldGpuReady)
    worldRenderer.setFocus(static_cast<float>(localPlayer.x), static_cast<float>(localPlayer.z));
  updateTimeOfDay(t, false);
}

void WorldScene::followRegion() {
  int originX = 0, originZ = 0;
  worldRenderer.origin(&originX, &originZ);
  const int cellX = vantrel::saturatingCast<int>(std::floor(localPlayer.x / kRegionUnits)) + originX;
  const int cellZ = vantrel::saturatingCast<int>(std::floor(localPlayer.z / kRegionUnits)) + originZ;
  if (inCave) return;
  if (cellX != lastRegionX || cellZ != lastRegionZ) {
    lastRegionX = cellX;
    lastRegionZ = cellZ;
    assetBoot.prefetchAround(cellX, cellZ, 1);
  }
  if (navStreamer) navStreamer->setFocus(localPlayer.x, localPlayer.z);
}

void WorldScene::syncNavBinding(double t) {
  // In a cave whose navigation is still missing: try again at most once a second.
  if (inCave && !caveNavLoaded && t - lastCaveNavTry > 1.0) {
    lastCaveNavTry = t;
    ensureCaveNav();
  }
  const vantrel::nav::NavWorld* choice = !inCave ? &fieldNav : caveNavLoaded ? &caveNav : &emptyNav;
  if (choice != boundNav) {
    boundNav = choice;
    walkNav = choice;
    localPlayer.attachNav(choice);
  }
  activeNavWorld = choice;
}

}  // namespace vantrel_app
