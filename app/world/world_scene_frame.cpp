// The world scene's frame: the phase dispatch of the update, the render and
// the debug overlay, and the input operations. The steps of the later phases,
// the world update and the input handling come with their own operations;
// until then each answers with nothing to do.
#include <algorithm>

#include "app/boot/boot_steps.h"
#include "app/world/captcha_presenter.h"
#include "app/world/world_scene.h"
#include "core/props.h"

namespace vantrel_app {

namespace {

bool switchOn(const char* key) {
  char value[vantrel::kPropertyValueBytes];
  vantrel::systemPropertyGet(key, value);
  return value[0] == '1' && value[1] == '\0';
}

}  // namespace

void WorldScene::update(float dtSeconds) {
  const double t = now();
  pollDebugSwitches(t);
  BootStepTimer::instance().warnIfSlow(t);
  // Captcha answers from the browser, for the registration or the session.
  drainPlatformEvents(loginFlow, session);
  deviceTick(t);

  const bool hold = relaunchAt > 0.0 || noticeGate() || updatePrompt();
  const int phaseAtStart = phase;
  switch (phase) {
    case WorldPhase::Boot:
      if (hold)
        logBootStep("boot screen held by the update / remote config gate");
      else
        bootScreenStep();
      break;
    case WorldPhase::Login:
      // Once per run, the store starts on the region groups around the start.
      if (!startPrefetchDone && assetBoot.phase.load() == AssetBoot::Ready) {
        startPrefetchDone = true;
        assetBoot.prefetchAround(188, 95, 1);
      }
      if (!hold) loginStep();
      fadeInScreen();
      break;
    case WorldPhase::CharacterSelect:
      if (!hold) characterStep();
      break;
    case WorldPhase::Connecting:
      connectStep(t);
      break;
    default:
      break;
  }
  updateStatusNote(t);
  driveUpdateGuard(t);
  // Sound groups the audio engine missed, once the asset store is ready.
  requestSoundGroups();
  // The development login runs its session whatever the phase.
  const bool sessionLive = phase > WorldPhase::CharacterSelect || devLogin;
  if (sessionLive) session.pump();
  if (phase == WorldPhase::Connecting || phase == WorldPhase::InWorld) watchSession();
  // The frame that enters the world does not simulate it yet.
  if (phase == WorldPhase::InWorld && worldGpuReady && phaseAtStart != WorldPhase::Connecting)
    updateWorld(dtSeconds, t);
  // The camera, then the HUD data and the world labels over the last frame's camera.
  if (phase == WorldPhase::InWorld && inWorld) {
    updateCamera(dtSeconds);
    if (uiStarted) {
      updateHud(t);
      fillWorldLabels(t);
    }
  }
  // The UI's frame, before the intents it queued are sent.
  if (uiStarted) ui.update(dtSeconds);
  if (sessionLive) session.flushIntents();
}

void WorldScene::pollDebugSwitches(double t) {
  if (t - lastSwitchPoll < 0.25) return;
  lastSwitchPoll = t;
  overlayOn = switchOn("debug.vantrel.overlay");
  combatLogOn = switchOn("debug.vantrel.combatlog");
}

bool WorldScene::updatePrompt() {
  return false;
}
void WorldScene::updateStatusNote(double) {}
void WorldScene::driveUpdateGuard(double) {}
void WorldScene::updateWorld(float dtSeconds, double t) {
  feedSkillLights(dtSeconds);
  pollMapProject();
  // Every queued snapshot reaches the scene in order.
  for (const SnapshotMsg& snapshot : session.takeSnapshots()) onSnapshot(snapshot);
  syncChannelFeed();
  updateTimeOfDay(t, false);
  if (startScreens.loadingShown) loadingScreenStep(t);
  markActorsLoaded();
  // In a cave whose navigation is still missing: try again at most once a second.
  if (inCave && !caveNavLoaded && t - lastCaveNavTry >= 1.0) {
    lastCaveNavTry = t;
    ensureCaveNav();
  }
}

void WorldScene::deviceTick(double t) {
  if (t - lastDeviceTick < 2.0) return;
  lastDeviceTick = t;
  // The desktop reports no power saving; "debug.vantrel.ignorepowersave"
  // would keep a device's saving mode from holding background work back.
  const bool devicePowerSave = false;
  assetBoot.setNetworkState(networkState, devicePowerSave && !switchOn("debug.vantrel.ignorepowersave"));
  assetBoot.applyDownloadSettings(settings.keepData, settings.wifiOnly);
  assetBoot.backgroundReady.store(backgroundReadyAt > 0.0 && t >= backgroundReadyAt);
  assetBoot.tick(t);
}

}  // namespace vantrel_app
