// The world scene's per-frame data: the follow camera, the HUD data the scene computes itself, and the world
// labels handed to the UI.
#include <algorithm>
#include <cmath>

#include "app/world/world_hud_rules.h"
#include "app/world/world_label_rules.h"
#include "app/world/world_scene.h"
#include "game/data/resurrection.h"

namespace vantrel_app {

bool WorldScene::followCamera() {
  const bool turning = stickPointer >= 0 ? false : (touch.first.id >= 0 || pointer.dragActive);
  const bool steering = stickPointer >= 0 || keys.w || keys.a || keys.s || keys.d;
  if (!settings.followCamera || !inWorld || phase != WorldPhase::InWorld || turning ||
      camOverride.x > -1000.0f) {
    followSample.valid = false;
    return turning;
  }
  const double t = now();
  if (followSample.valid) {
    camYaw = float(followYaw(camYaw, localPlayer.x - followSample.x, localPlayer.z - followSample.z,
                             t - followSample.time, steering));
  }
  followSample = {true, localPlayer.x, localPlayer.z, t};
  return false;
}

void WorldScene::updateHud(double now) {
  // The bot catalog goes into the combat controller once, while a bot is held.
  if (inWorld && !catalogExported && worldFlows.botRunning()) catalogExported = worldFlows.exportCatalogEntries();
  // The skill bar follows the learned skills.
  const int learned = int(gameState.skills.learnedSkillIds.size());
  if (inWorld && learned != learnedSkillCount) {
    learnedSkillCount = learned;
    std::vector<double> ids(gameState.skills.learnedSkillIds.begin(), gameState.skills.learnedSkillIds.end());
    combat.setSkillBar(ids);
  }
  // The movement arrow.
  ArrowInputs arrow;
  arrow.joystickHeld = stickPointer >= 0;
  arrow.joystickDx = touch.stickX - touch.stickOriginX;
  arrow.joystickDy = touch.stickY - touch.stickOriginY;
  arrow.joystickFloating = settings.joystickFloating;
  arrow.autoWalk = autoWalk.on || soakWalking;
  arrow.autoWalkDegrees = soakWalking ? soakHeading : autoWalk.heading;
  arrow.length = joystickRadius();
  hudArrow = movementArrow(arrow);
  // The cast bar: the free battle cape, a flag pole held, or a timed item use.
  const double nowMs = this->now() * 1000.0;
  CastSources sources;
  const std::string capeKey = "ui.UIIT_CTL_WNETWORK_FRPVP";
  if (ownCapeSinceMs >= 0.0) sources.capeProgress = std::clamp((nowMs - ownCapeSinceMs) / 10000.0, 0.0, 1.0);
  sources.itemUseProgress = worldFlows.itemUseProgress;
  if (sources.capeProgress >= 0.0) sources.capeText = ui.text(capeKey);
  if (sources.itemUseProgress >= 0.0) sources.itemName = ui.itemNameByCode(worldFlows.itemUseCode);
  for (const auto& pole : worldFlows.battleMatch.flagPoles(serverSeconds())) {
    if (pole.holderId != ownId || ownId == 0) continue;
    sources.holdsPole = true;
    sources.poleText = ui.text(pole.action == "install" ? "ctf.install" : "ctf.take");
    sources.poleSeconds = pole.seconds;
    sources.poleProgress = pole.progress;
    break;
  }
  if (uiStarted) {
    CastBar bar = castBar(sources, capeKey);
    vantrel::ui::HudData data = ui.hudData();
    if (data.castLabel != bar.caption || data.castProgress != float(bar.progress)) {
      data.castLabel = bar.caption;
      data.castProgress = float(bar.progress);
      ui.setHudData(data);
    }
  }
  // The job suit change: each whole second announced once.
  const double suitShare = ownJobSuit.progress(nowMs);
  const int announce = jobSuitCountdown(ownJobSuit.running, suitShare, ownJobSuit.durationMs, jobSuitSeconds);
  if (announce > 0 && uiStarted) {
    std::string text = ui.text(ownJobSuit.on ? "job.suitOnWait" : "job.suitOffWait");
    const size_t at = text.find("{n}");
    if (at != std::string::npos) text.replace(at, 3, std::to_string(announce));
    ui.systemNotice(text);
  }
  // The fortress war view's frame.
  if (!fortressWarView.text) {
    fortressWarView.text = [this](const std::string& key) {
      std::string text = ui.text(key);
      return text == key ? std::string() : text;
    };
    fortressWarView.announce = [this](const std::string& line) {
      if (uiStarted) ui.systemNotice(line);
    };
  }
  fortressWarView.update(worldFlows.fortressWar, nowMs, ownFortress());
  // The HUD bridge's fill.
  syncHudValues();
  hudBridge.fill(now);
}

}  // namespace vantrel_app
