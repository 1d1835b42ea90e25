// The world scene's frame update: one steady `now` per frame and the frame's
// steps in one fixed order, from the clock and the boot log through the phase
// step, the session, the world step, the camera, the UI and the intents to
// the presentation and the sound.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "app/boot/boot_steps.h"
#include "app/world/captcha_presenter.h"
#include "app/world/world_scene.h"
#include "assets/textures/texture_stream_cache.h"
#include "core/log.h"
#include "core/memory_watch.h"
#include "core/props.h"
#include "gfx/math.h"
#include "ui/src/framework/window_id.h"
#include "ui/src/integration/ui_text.h"

namespace vantrel_app {

namespace {

constexpr const char* kWorldTag = "VantrelWorld";

}  // namespace

void WorldScene::update(float dtSeconds) {
  const double t = now();
  const auto trace = [this](const char* step) {
    if (frameTrace) frameTrace(step);
  };

  // 1-5. Clock, boot log, watchdog, debug properties, platform events.
  trace("clock");
  frameDt = dtSeconds;
  if (lastBackgroundTick > lastUpdateAt) resumedAt = t;
  // Snapshots the background step consumed never reached the remote actors:
  // the first foreground frame starts them over from the next full snapshot.
  if (snapshotsTakenInBackground && !inBackground && !paused) {
    snapshotsTakenInBackground = false;
    if (phase == WorldPhase::InWorld && inWorld && actorsReady) resetRemoteActors();
  }
  lastUpdateAt = t;
  logBootStep("frame loop: first update");
  BootStepTimer::instance().warnIfSlow(t);
  pollDebugSwitches(t);
  // Memory trims, network changes, captcha answers (for the registration or
  // the session) and the status flag, in every phase.
  pumpPlatformEvents();

  // 6. Death edge.
  const bool deadNow = inWorld && combat.isDead();
  if (deadNow && !wasDead) ++deathCount;
  wasDead = deadNow;

  // 7. A delivered map project revision.
  trace("map-project");
  if (pollMapProject()) hudBridge.pushNotice("Map updated", 0xEF99FF);

  // 9. Bot sleep after 20 s without a press while the bot plays.
  const bool sleepNow = inWorld && phase == WorldPhase::InWorld && worldFlows.botRunning() &&
                        worldFlows.botSleepSetting && !combat.isDead() && t - lastPointerPressAt >= 20.0;
  if (sleepNow != botSleep) logPrint(kLogInfo, kWorldTag, "bot sleep %d", sleepNow ? 1 : 0);
  botSleep = sleepNow;

  // 10. Frame cap.
  trace("frame-cap");
  frameCapTick(t);
  syncPushSettings();

  // 11. The loading screen's groups restart with every show and hide.
  if (startScreens.loadingShown != loadingShownSeen) {
    loadingShownSeen = startScreens.loadingShown;
    loadingGroups.clear();
    loadingGroupsProgress = 0.0;
  }

  // 12. The one gate: a scheduled relaunch, else the notice, else the update prompt.
  const bool gate = relaunchAt > 0.0 || noticeGate() || updatePrompt();

  // 13. The phase step.
  const int phaseAtStep = phase;
  switch (phaseAtStep) {
    case WorldPhase::Boot:
      if (gate) {
        trace("boot-held");
        logBootStep("boot screen held by the update / remote config gate");
      } else {
        trace("boot-screen");
        bootScreenStep();
      }
      break;
    case WorldPhase::Login:
      // Once per run, the store starts on the region groups around the start.
      if (!startPrefetchDone && assetBoot.phase.load() == AssetBoot::Ready) {
        startPrefetchDone = true;
        trace("prefetch");
        assetBoot.prefetchAround(188, 95, 1);
      }
      if (!gate) {
        trace("login");
        loginStep();
      }
      trace("fade");
      fadeInScreen();
      break;
    case WorldPhase::CharacterSelect:
      if (!gate) {
        trace("character");
        characterStep();
      }
      break;
    case WorldPhase::Connecting:
      trace("connect");
      connectStep(t);
      break;
    default:
      break;
  }

  // 14. Update status and guard.
  updateStatusNote(t);
  driveUpdateGuard(t);
  // Sound groups the audio engine missed, once the asset store is ready.
  requestSoundGroups();

  // 15-17. The session: pump, captcha flag, end of session.
  const bool sessionPhase = phase == WorldPhase::Connecting || phase == WorldPhase::InWorld;
  // The development login runs its session whatever the phase.
  if (sessionPhase || devLogin) {
    trace("session-pump");
    session.pump();
  }
  gameState.captchaPending = session.captchaGuard && !session.captchaGuard->pending().empty();
  if (sessionPhase) {
    trace("session-end");
    watchSession();
  }

  // 18. Session events.
  if (uiStarted && phase == WorldPhase::InWorld) {
    trace("session-events");
    sessionFlows.pumpEvents(t);
  }

  // The pre-game screen switch.
  pollStartDebug(t);

  // 19. The world step; the frame that enters the world does not simulate it yet.
  if (phase == WorldPhase::InWorld && worldGpuReady && phaseAtStep != WorldPhase::Connecting) {
    trace("world");
    updateWorld(dtSeconds, t, false);
  }

  // The HUD data and the world labels.
  if (phase == WorldPhase::InWorld && inWorld) {
    trace("hud");
    if (uiStarted) {
      updateHud(t);
      fillWorldLabels(t);
    }
  }

  // 20-21. Camera, shake and matrices.
  updateCamera();
  updateShakeAndMatrices(dtSeconds);

  // 22. The UI.
  if (uiStarted) {
    if (phase == WorldPhase::InWorld) {
      trace("ui-world");
      // Captcha outcomes, as plain text.
      for (const std::string& code : session.takeCaptchaGiveUps()) {
        const char* key = frame::captchaOutcomeKey(code);
        ui.systemNotice(vantrel::ui::rmlSafeTextView(*key ? ui.text(key) : code));
      }
      // Leaving after a rename, once, 2.5 s later.
      if (gameState.flags[0]) {
        gameState.flags[0] = false;
        leaveAt = t + 2.5;
      }
      if (leaveAt > 0.0 && t >= leaveAt) {
        leaveAt = 0.0;
        leaveWorld(true);
      }
      sessionFlows.tick(t);
      syncChannelFeed();
      syncWeaponSwap(t);
      // Event notices: the translated "pt." text when there is one.
      for (const std::string& text : worldFlows.takeEventNotices()) {
        const std::string key = "pt." + text;
        const std::string translated = ui.text(key);
        ui.systemNotice(
            vantrel::ui::rmlSafeTextView(!translated.empty() && translated != key ? translated : text));
      }
      worldFlows.syncUiBusy(gameState.storage.opened || ui.isOpen(vantrel::ui::WindowId::Shop));
    }
    trace("ui-frame");
    ui.update(dtSeconds);
    if (phase == WorldPhase::InWorld) {
      trace("intents");
      session.flushIntents();
    }
  }

  // 23. The world's presentation and effects.
  if (worldGpuReady && phase >= WorldPhase::Connecting) {
    trace("presentation");
    if (actorsReady && memoryHoldUntil > 0.0 && t > memoryHoldUntil) {
      memoryHoldUntil = 0.0;
      vantrel::mem::MemoryWatch::tick(t);
    }
    worldRenderer.update(dtSeconds);
    actorRenderer.update(dtSeconds);
    updatePcHeldHide();
    feedSkillLights(dtSeconds);
    assetStatusLine(t);
    placeholderLine(t);
    updateZoneBanner();
    if (actorsReady && inWorld && phase == WorldPhase::InWorld) {
      updateEventCues(t);
      updateFestivalMount();
    }
    updateFx(dtSeconds, t);
    tipStep(dtSeconds);
    wearSoundStep(dtSeconds);
  }

  // 24. Closing steps.
  if (uiStarted) {
    if (worldGpuReady && phase < WorldPhase::Connecting && startScreens.previewActive) {
      trace("preview-world");
      worldRenderer.update(dtSeconds);
    }
    if (phase == WorldPhase::InWorld && startScreens.loadingShown) {
      trace("loading-hold");
      loadingScreenStep(t);
    } else if (phase == WorldPhase::InWorld) {
      trace("milestones");
      markActorsLoaded();
    }
  } else if (phase == WorldPhase::InWorld) {
    trace("milestones");
    markActorsLoaded();
  }

  // 25. Sound.
  trace("sound");
  soundStep(dtSeconds, false);
}

// The asset status line: at most once a second, only with VANTREL_DIAG=1 and
// textures pending.
void WorldScene::assetStatusLine(double t) {
  vantrel::texstream::TextureStreamCache* cache = assetBoot.textures.get();
  if (cache == nullptr) return;
  cache->setEntering(phase == WorldPhase::Connecting);
  static const bool diagnostics = [] {
    const char* value = std::getenv("VANTREL_DIAG");
    return value && std::string_view(value) == "1";
  }();
  const vantrel::world::WorldStats& world = worldRenderer.stats();
  const vantrel::render::ActorStats actors =
      actorsReady ? actorRenderer.stats() : vantrel::render::ActorStats{};
  if (!diagnostics || (world.texturesPending == 0 && actors.texturesPending == 0)) return;
  if (t - assetStatusLogAt < 1.0) return;
  assetStatusLogAt = t;
  const vantrel::texstream::TextureStreamCache::Stats counts = cache->stats();
  logPrint(kLogInfo, "VantrelAssets",
           "textures pending world %u actors %u (models %u, actors hidden %u) | ready world %u actors %u | "
           "missing %u | queued %u active %u dl %llu retries %llu fails %llu online %d | watchdog %u | "
           "loading %d",
           world.texturesPending, actors.texturesPending, actors.modelsPending, actors.actorsHidden,
           world.texturesReady, actors.texturesReady, world.texturesMissing + actors.texturesMissing,
           counts.queued, counts.active, static_cast<unsigned long long>(counts.downloads),
           static_cast<unsigned long long>(counts.retries), static_cast<unsigned long long>(counts.failures),
           counts.online ? 1 : 0, world.watchdog + actors.watchdog, phase == WorldPhase::Connecting ? 1 : 0);
}

void WorldScene::placeholderLine(double t) {
  if (!placeholderLogOn || t - placeholderLogAt <= 3.0) return;
  placeholderLogAt = t;
  const vantrel::world::WorldStats& world = worldRenderer.stats();
  const vantrel::render::ActorStats actors =
      actorsReady ? actorRenderer.stats() : vantrel::render::ActorStats{};
  logPrint(kLogInfo, kWorldTag,
           "placeholder draws: world parts without texture %u | actor meshes without texture %u, actors "
           "without model %u (hidden)",
           world.partsWithoutTexture, actors.meshesWithoutTexture, actors.actorsWithoutModel);
}

}  // namespace vantrel_app
