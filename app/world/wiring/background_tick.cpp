// The world scene while the window is minimised: the tick interval, the tick
// that keeps the session alive (and, when the remote configuration allows it,
// the world running with a clamped step), the background world step and the
// status line handed to the platform.
#include <algorithm>
#include <cmath>
#include <string>

#include "app/world/world_scene.h"
#include "assets/remote_config_service.h"
#include "core/text.h"
#include "game/bot/bot_panel.h"

namespace vantrel_app {

bool WorldScene::worldKeepsRunning() {
  if (!vantrel::assets::RemoteConfigService::instance().moduleEnabled("botBackgroundTick", false))
    return false;
  if (!inBackground && !paused) return false;
  return phase == WorldPhase::InWorld && inWorld && worldGpuReady && !session.transportEnded();
}

bool WorldScene::botBackgroundTickActive() {
  return worldKeepsRunning() && worldFlows.botRunning();
}

bool WorldScene::keepsPlayingInBackground() {
  return worldKeepsRunning();
}

int WorldScene::backgroundTickIntervalMs() {
  const auto& config = vantrel::assets::RemoteConfigService::instance();
  double ms = 0.0;
  if (botBackgroundTickActive())
    ms = config.numberValue("botBackgroundTickMs", 50);
  else if (worldKeepsRunning())
    ms = 100;
  else
    ms = config.numberValue("lowPowerTickMs", 500);
  return std::max(vantrel::saturatingCast<int>(ms), 0);
}

void WorldScene::backgroundTick(int64_t, int64_t) {
  const bool sessionPhase = phase == WorldPhase::Connecting || phase == WorldPhase::InWorld;
  // 1. Only paused: keep the session and the sound going, the world waits.
  if (!inBackground) {
    pumpPlatformEvents();
    soundStep(0.2f, true);
    if (sessionPhase) {
      session.pump();
      session.takeSnapshots();
      session.flushIntents();
    }
    return;
  }
  // 2. The step: the time since the last tick, at most 0.5 s.
  const double t = now();
  const double elapsed = t - lastBackgroundTick;
  lastBackgroundTick = t;
  const float dt = static_cast<float>(std::clamp(std::isfinite(elapsed) ? elapsed : 0.0, 0.0, 0.5));
  // 3.
  pumpPlatformEvents();
  // 4. Deaths, counted on the rising edge.
  const bool dead = inWorld && combat.isDead();
  if (dead && !wasDead) ++deathCount;
  wasDead = dead;
  // 5. The session: suspended unless the bot plays; the world runs when allowed.
  if (sessionPhase && !session.transportEnded()) {
    const bool active = botBackgroundTickActive();
    if (active == sessionSuspended) {
      sessionSuspended = !active;
      session.setSuspended(sessionSuspended);
    }
    if (active || worldKeepsRunning()) {
      backgroundWorldStep(dt, t);
    } else {
      // Alive without the world: only the own vitals are kept from the snapshots.
      session.pump();
      for (const SnapshotMsg& snapshot : session.takeSnapshots()) {
        for (const auto& actor : snapshot.actors) {
          if (ownId == 0 || static_cast<int64_t>(actor.entityId) != ownId) continue;
          if (actor.maxHp && *actor.maxHp > 0) combat.own.maxHp = *actor.maxHp;
          if (actor.hp && std::isfinite(*actor.hp)) combat.own.hp = *actor.hp;
        }
      }
      session.takeCombatBatches();
      session.flushIntents();
    }
  }
  // 6. The sound once a second.
  if (t >= backgroundTimers[0]) {
    backgroundTimers[0] = t + 1.0;
    soundStep(1.0f, true);
  }
  // 7. The background mode and its labels.
  backgroundModeStep();
  // 8. The status line, every 3 s (fast) or 30 s; handed on only when it changed.
  if (t >= backgroundStatusAt) {
    backgroundStatusAt = t + (fastStatus ? 3.0 : 30.0);
    if (phase == WorldPhase::InWorld && inWorld && !session.transportEnded()) {
      std::string line = statusLine();
      if (line != backgroundStatus) {
        backgroundStatus = std::move(line);
        backgroundService->setStatus(backgroundStatus);
      }
    }
  }
}

void WorldScene::backgroundWorldStep(float dt, double t) {
  // 1. While the world steps minimised, damage is shown at once.
  backgroundDt = dt;
  if (!backgroundHoldPending) {
    backgroundHoldPending = true;
    projector.holdLimitMs = 0.0;
  }
  // 2-3.
  session.pump();
  if (phase == WorldPhase::InWorld && inWorld && session.worldEntries != seenEntrySerial) onWorldReentered();
  // 4. The world as in front, without drawing.
  if (inWorld && phase == WorldPhase::InWorld) {
    if (uiStarted) sessionFlows.pumpEvents(t);
    updateWorld(dt, t, true);
    if (uiStarted) sessionFlows.tick(t);
    session.flushIntents();
  }
  // 6. Once a second: the HUD, the effects (at most 2 s at once) and the device state.
  backgroundAccumulator += dt;
  if (t >= nextBackgroundSecondAt) {
    nextBackgroundSecondAt = t + 1.0;
    const float accumulated = backgroundAccumulator;
    backgroundAccumulator = 0.0f;
    if (uiStarted) updateHud(t);
    if (fxReady) {
      fxDirector.tickAnimations(std::min(accumulated, 2.0f));
      fxDirector.update();
    }
    frameCapTick(t);
  }
}

std::string WorldScene::sanitizeStatusText(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
  return out;
}

std::string WorldScene::statusLine() {
  const auto clampedInt = [](double v) {
    return std::to_string(vantrel::saturatingCast<int64_t>(std::max(v, 0.0)));
  };
  const OwnCombatValues& own = combat.own;
  double divisor = combat.expToNextLevel();
  if (!(divisor >= 1.0)) divisor = 1.0;
  const double perMille = std::clamp(own.exp * 1000.0 / divisor, 0.0, 1000.0);
  const std::string transport = session.transportState();
  const int connection = transport == "open" ? 0 : (networkState != 0 ? 1 : 2);
  vantrel::game::bot::PanelStatus bot;
  const bool hasBot = worldFlows.botPanel != nullptr;
  if (hasBot) bot = worldFlows.botPanel->status();
  const int botState = !hasBot || !bot.running ? 0 : (bot.pauseReason.empty() ? 1 : 2);
  std::string activity =
      hasBot ? (!bot.currentReason.empty() ? bot.currentReason : bot.phase) : std::string();
  std::replace(activity.begin(), activity.end(), '_', ' ');
  const std::string fields[18] = {
      "1",
      sanitizeStatusText(ownName),
      std::to_string(vantrel::saturatingCast<int64_t>(own.level)),
      clampedInt(own.hp),
      clampedInt(own.mp),
      clampedInt(own.maxHp),
      clampedInt(own.maxMp),
      std::to_string(vantrel::saturatingCast<int64_t>(perMille)),
      std::to_string(gameState.skills.skillPoints),
      std::to_string(gameState.inventory.gold),
      sanitizeStatusText(hudBridge.regionName),
      std::to_string(session.channelId > 0 ? session.channelId : 0),
      std::to_string(connection),
      std::to_string(botState),
      sanitizeStatusText(hasBot ? bot.targetName : std::string()),
      std::to_string(hasBot ? bot.kills : 0),
      std::to_string(deathCount),
      sanitizeStatusText(activity),
  };
  std::string line;
  for (size_t i = 0; i < 18; ++i) {
    if (i > 0) line += '\t';
    line += fields[i];
  }
  return line;
}

}  // namespace vantrel_app
