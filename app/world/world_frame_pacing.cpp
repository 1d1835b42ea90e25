// The world scene's frame rate and load: the frame cap tick every 2 s, the
// frame interval the desktop shell paces to, and the per-frame sample that
// feeds the adaptive quality governor.
#include <algorithm>
#include <cmath>

#include "app/world/world_scene.h"
#include "assets/remote_config_service.h"
#include "core/log.h"
#include "core/platform.h"
#include "core/props.h"
#include "core/text.h"
#include "ui/src/framework/window_id.h"

namespace vantrel_app {

namespace {

constexpr const char* kPacingTag = "VantrelWorld";

std::string pacingProperty(const char* key) {
  char value[vantrel::kPropertyValueBytes];
  vantrel::systemPropertyGet(key, value);
  return value;
}

}  // namespace

void WorldScene::frameCapTick(double t) {
  backgroundModeStep();
  if (t - frameCapCheckedAt < 2.0) return;
  frameCapCheckedAt = t;

  // The platform's values: fixed on the desktop.
  const bool powerSave = vantrel::isPowerSaveMode() && pacingProperty("debug.vantrel.ignorepowersave") != "1";
  frame::FrameCapInputs in;
  in.thermalLevel = vantrel::thermalStatus();
  in.powerSave = powerSave;
  in.battery = vantrel::batteryLevel();
  in.paused = paused;

  // The asset boot: network and power policy, download settings, whether
  // background work may run, then its upkeep.
  assetBoot.setNetworkState(networkState, powerSave);
  assetBoot.applyDownloadSettings(settings.keepData, settings.wifiOnly);
  assetBoot.backgroundReady.exchange(backgroundReadyAt > 0.0 && t >= backgroundReadyAt);
  assetBoot.tick(t);

  // The minimap pack, once, when the store lacks it.
  if (!minimapPackRequested && assetBoot.phase.load() == AssetBoot::Ready && assetBoot.store) {
    minimapPackRequested = true;
    if (assetBoot.store->missingBytes("ui/minimap") > 0)
      assetBoot.store->requestGroup("ui/minimap", vantrel::assets::Priority::Background);
  }

  // The remote cap applies on the desktop only while "debug.vantrel.fpscap" is set.
  const auto& config = vantrel::assets::RemoteConfigService::instance();
  const int64_t remote = config.numberValue("fpsCap", 0);
  const bool remoteAllowed = context.uiMode != 1 || !pacingProperty("debug.vantrel.fpscap").empty();
  in.remoteCap = remoteAllowed ? vantrel::saturatingCast<int>(static_cast<double>(remote)) : 0;

  frame::FrameCapChoice choice;
  choice.capIndex = settings.frameCap;
  choice.batterySaver = settings.batterySaver;
  choice.thermalCap = settings.thermalCap;
  choice.userToggle30 = batterySaver;
  const int cap = frame::chooseFrameCap(in, choice);
  if (cap != frameCap)
    logPrint(kLogInfo, kPacingTag, "frame cap %d -> %d (thermal %d, power save %d, battery %d%%, user %d)",
             frameCap, cap, in.thermalLevel, in.powerSave ? 1 : 0, in.battery, batterySaver ? 1 : 0);
  frameCap = cap;
}

double WorldScene::frameCapMs(double nowMs) {
  {
    std::lock_guard<std::mutex> lock(perfMutex);
    perfTelemetry.tick(nowMs, paused || inBackground);
  }
  return frameIntervalMs(nowMs);
}

double WorldScene::frameIntervalMs(double nowMs) {
  const double base = frameCap > 0 ? 1000.0 / frameCap : 0.0;
  if (context.uiMode == 1) {
    static const bool legacy = pacingProperty("debug.vantrel.pclegacypace") == "1";
    if (!legacy) return base;
  }
  static const bool thermalIdleOn = pacingProperty("debug.vantrel.thermalidle") != "0";
  const QualityGovernor& g = qualityGovernor;
  vantrel::desktop::GovernorInput in;
  in.baseIntervalMs = base;
  in.raiseAllowed = true;
  in.thermalCap =
      settings.thermalCap && vantrel::assets::RemoteConfigService::instance().moduleEnabled("thermalCap");
  in.saturated = g.enabled && (g.viewStep > 0 || g.level == g.maxLevel());
  in.loadMs = gpuMs;
  const bool own = inWorld && phase == WorldPhase::InWorld;
  in.sceneIdle = own && (combat.isDead() ||
                         (combat.busyUntil <= now() && !combat.pendingAttack && !localPlayer.pathActive &&
                          !localPlayer.moveRequested && !startScreens.loadingShown));
  in.busy = worldFlows.botRunning();
  in.thermalIdle = thermalIdleOn;
  const double interval = framePacer.update(nowMs, in);
  return botSleep ? std::max(interval, 200.0) : interval;
}

bool WorldScene::wakeFromBotSleep() {
  const double t = now();
  lastPointerPressAt = t;
  framePacer.lastInputMs = t * 1000.0;
  if (!botSleep) return false;
  botSleep = false;
  return true;
}

}  // namespace vantrel_app
