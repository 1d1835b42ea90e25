// The debug switches a tester sets as properties while the client runs:
// autowalk, overlay, placeholder counts and draws, weather, the fixed camera
// and camera yaw, the soak test, the "state:" line with VANTREL_DIAG, and the
// pre-game screen switch.
#include <cmath>
#include <cstdlib>
#include <limits>

#include "app/world/debug_switch_rules.h"
#include "app/world/world_scene.h"
#include "core/log.h"
#include "core/memory_watch.h"
#include "core/props.h"
#include "ui/src/framework/window_id.h"

namespace vantrel_app {

namespace {

constexpr const char* kSwitchTag = "VantrelWorld";

std::string switchValue(const char* key) {
  char value[vantrel::kPropertyValueBytes] = {};
  vantrel::systemPropertyGet(key, value);
  return std::string(value);
}

}  // namespace

void WorldScene::pollDebugSwitches(double t) {
  if (t - lastSwitchPoll < 0.25) return;
  lastSwitchPoll = t;
  pollDebugCommand();

  debugsw::applyAutoWalk(switchValue("debug.vantrel.autowalk"), autoWalk);
  if (autoWalk.restart) autoWalkSince = t;

  overlayOn = switchValue("debug.vantrel.overlay") == "1";
  placeholderLogOn = switchValue("debug.vantrel.placeholderlog") == "1";
  if (actorsReady) actorRenderer.setShowPlaceholders(switchValue("debug.vantrel.showplaceholders") == "1");

  updateTimeOfDay(t, false);

  // The weather counts as seen even before the world renderer is ready.
  const std::string weather = switchValue("debug.vantrel.weather");
  if (weather != lastWeather) {
    lastWeather = weather;
    int mode = 1, level = 255;
    if (!weather.empty() && debugsw::parseWeather(weather, mode, level) >= 1 && worldGpuReady)
      worldRenderer.setAmbientMode(mode, static_cast<float>(level));
  }

  soakOn = switchValue("debug.vantrel.soak") == "1";

  if (vantrel::mem::MemoryWatch::diagEnabled() && inWorld && t - lastStateLine > 2.0) {
    lastStateLine = t;
    size_t mobs = 0, npcs = 0, players = 0;
    for (const auto& [id, info] : remoteEntities.entities) {
      if (info.kind == "mob") ++mobs;
      if (info.kind == "npc") ++npcs;
      if (info.kind == "player") ++players;
    }
    logPrint(kLogInfo, kSwitchTag,
             "state: pos (%.0f, %.0f, %.0f) mobs %zu npcs %zu players %zu target %lld hp %.0f/%.0f",
             localPlayer.x, localPlayer.y, localPlayer.z, mobs, npcs, players,
             static_cast<long long>(combat.targetId), combat.own.hp, combat.own.maxHp);
  }

  const debugsw::CameraFix fix = debugsw::parseCameraFix(switchValue("debug.vantrel.camfix"));
  camOverride = frame::Vec3{fix.yaw, fix.distance, fix.pitch};

  const std::string yaw = switchValue("debug.vantrel.camyaw");
  if (!yaw.empty() && yaw != lastCameraYawText) {
    lastCameraYawText = yaw;
    camYaw = static_cast<float>(debugsw::leadingNumber(yaw)) * 3.14159265f / 180.0f;
  }
}

void WorldScene::pollStartDebug(double t) {
  if (t - lastStartPoll < 0.5) return;
  lastStartPoll = t;
  const std::string value = switchValue("debug.vantrel.start");
  if (value.empty() || value == lastStartDebug) return;
  lastStartDebug = value;
  logPrint(kLogInfo, kSwitchTag, "start debug: %s", value.c_str());
  if (!uiStarted) return;
  std::string screen;
  switch (debugsw::parseStartDebug(value, screen)) {
    case debugsw::StartCommand::Dump:
      ui.dumpScreen();
      break;
    case debugsw::StartCommand::Show:
      ui.showScreen(screen);
      break;
    case debugsw::StartCommand::Hide:
      ui.hideScreen();
      break;
    case debugsw::StartCommand::None:
      break;
  }
}

void WorldScene::requestReturnPointResurrect() {
  const double t = now();
  if (t - lastResurrectRequestAt < 1.0) return;
  lastResurrectRequestAt = t;
  session.sendResurrect("point");
  logPrint(kLogInfo, kSwitchTag, "resurrect requested (return point)");
}

void WorldScene::soakStep(double t) {
  if (!soakOn) {
    soakWalking = false;
    return;
  }
  if (soakStart == 0.0) soakStart = t;
  const debugsw::SoakMoment m = debugsw::soakMoment(t - soakStart);
  const bool dead = combat.isDead();
  soakWalking = m.walkPhase && !dead;
  soakHeading = m.heading;
  if (dead && t - lastReturnResurrectAt > 3.0) {
    lastReturnResurrectAt = t;
    requestReturnPointResurrect();
  }
  if (m.combatPhase) {
    const RemoteEntities::Info* target =
        combat.targetId != 0 ? remoteEntities.find(combat.targetId) : nullptr;
    if (target != nullptr && !target->dead) {
      if (!combat.pendingAttack) combat.attackTarget();
    } else {
      const RemoteEntities::Info* nearest = nullptr;
      double best = 1e18;
      for (const auto& [id, info] : remoteEntities.entities) {
        if (info.kind != "mob" || info.dead) continue;
        const double d = std::hypot(info.x - localPlayer.x, info.z - localPlayer.z);
        if (d < best) {
          best = d;
          nearest = &info;
        }
      }
      if (nearest != nullptr) {
        combat.setTarget(nearest->id);
        combat.attackTarget();
      }
    }
    const int s = static_cast<int>(std::floor(m.cycle));
    if (s % 7 == 0 && s != soakLastSkillSecond) {
      soakLastSkillSecond = s;
      const int k = combat.skillBar.size() < 2 ? 1 : static_cast<int>(combat.skillBar.size());
      combat.pressSlot((s / 7) % k, t, false);
    }
  }
  if (m.windowPhase && uiStarted && gameWindowsBound && m.windowStep != soakWindowStep && m.windowStep < 6) {
    soakWindowStep = m.windowStep;
    ui.openWindow(static_cast<vantrel::ui::WindowId>(debugsw::soakWindowAt(m.windowStep)));
  }
  if (m.closingPhase && soakWindowStep >= 0) {
    soakWindowStep = -1;
    for (int id : {5, 0, 1, 2, 3, 4}) ui.closeWindow(static_cast<vantrel::ui::WindowId>(id));
    combat.clearTarget();
  }
}

}  // namespace vantrel_app
