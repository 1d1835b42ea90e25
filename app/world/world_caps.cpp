// The world scene's caps and background play: the per-frame statistics slot
// (recorder, adaptive quality, effect budget, the slow-device probe and the
// toaster suggestion), the automatic static-object cap, the platform event
// pump, the bot's background play and the stop-walking action.
#include <algorithm>
#include <cmath>
#include <filesystem>

#include "app/world/caps_rules.h"
#include "app/world/world_scene.h"
#include "assets/remote_config_service.h"
#include "core/file_write.h"
#include "core/log.h"
#include "core/memory_watch.h"
#include "core/platform.h"
#include "ui/src/integration/ui_text.h"

namespace vantrel_app {

namespace {

constexpr const char* kCapsTag = "VantrelWorld";

const char* activityName(int state) {
  static const char* const kNames[] = {"", "idle", "saturated", "unattended"};
  return state >= 0 && state <= 3 ? kNames[state] : "";
}

}  // namespace

void WorldScene::frameStats(double frameMs, double workMs, double median, double gpu) {
  medianWorkMs = median;
  gpuMs = gpu;
  if (!startScreens.loadingShown) {
    std::lock_guard<std::mutex> lock(perfMutex);
    perfTelemetry.frame(now() * 1000.0, workMs, -1.0, activityName(activityState));
  }
  const bool menuOpen = uiStarted && (ui.isOpen(static_cast<vantrel::ui::WindowId>(62)) ||
                                      ui.isOpen(vantrel::ui::WindowId::Options) ||
                                      ui.isOpen(static_cast<vantrel::ui::WindowId>(44)));
  double floorMs = std::max(frameIntervalMs(now() * 1000.0), displayMinFrameMs);
  if (displayDivisor > 1) floorMs = std::max(floorMs, displayDivisor * displayPeriodMs);
  const bool active = inWorld && phase == WorldPhase::InWorld && !menuOpen && !startScreens.loadingShown;
  const int levelBefore = qualityGovernor.level;
  const int viewBefore = qualityGovernor.viewStep;
  qualityGovernor.sample(frameMs / 1000.0, active, floorMs, workMs);
  if (qualityGovernor.viewStep != viewBefore || qualityGovernor.level != levelBefore) applyViewSettings();
  if (worldGpuReady) {
    const double factor = qualityGovernor.budgetFactor();
    worldRenderer.setBudgetFactor(static_cast<float>(factor));
    budgetFactor = std::max(factor, 1.0);
    fxDirector.setBudgetFactor(static_cast<float>(budgetFactor));
  }
  suggestToaster(frameMs);
  feedSlowDeviceProbe(frameMs, workMs);
}

void WorldScene::feedSlowDeviceProbe(double intervalMs, double workMs) {
  if (settings.toasterMode != 2 || settings.toasterProbed || lowEndMode || !uiStarted) return;
  if (!inWorld || phase != WorldPhase::InWorld || startScreens.loadingShown) return;
  ProbeVerdict verdict;
  if (!frameSamples.addFrame(intervalMs, workMs, verdict) || verdict.undecided) return;
  vantrel::game::Settings next = ui.settingsStore().current();
  next.toasterProbed = true;
  next.toasterDetected = verdict.slow;
  logPrint(kLogInfo, kCapsTag, "toaster probe: interval %.1f ms work %.1f ms frames %d -> %s",
           verdict.medianIntervalMs, verdict.medianWorkMs, verdict.samples,
           verdict.slow ? "slow device" : "fine");
  ui.settingsStore().update(next);
}

void WorldScene::suggestToaster(double intervalMs) {
  if (context.uiMode == 1 || toasterSuggested || !uiStarted) return;
  if (!inWorld || phase != WorldPhase::InWorld || startScreens.loadingShown) return;
  const std::string marker = dataDir.empty() ? std::string() : dataDir + "/prefs/toaster_suggested.txt";
  if (!toasterMarkerChecked) {
    toasterMarkerChecked = true;
    std::error_code ec;
    if (!marker.empty() && std::filesystem::exists(marker, ec)) {
      toasterSuggested = true;
      return;
    }
  }
  const bool eligible = !lowEndMode && qualityGovernor.enabled && qualityGovernor.level >= 2;
  if (!caps::toasterWindowStep(toasterWindow, intervalMs, eligible)) return;
  toasterSuggested = true;
  if (!marker.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(dataDir + "/prefs", ec);
    if (!vantrel::writeFileAtomic(marker, std::string_view("1")))
      logPrint(kLogWarn, kCapsTag, "toaster suggestion marker not written: %s", marker.c_str());
  }
  ui.openWindow(static_cast<vantrel::ui::WindowId>(70));
}

void WorldScene::updateStaticCapAuto(double dt, double nowSeconds) {
  if (!staticCap.enabled || phase != WorldPhase::InWorld || context.uiMode == 1) return;
  const int pssKiB = vantrel::mem::MemoryWatch::lastPssKiB();
  const uint64_t hardMiB = vantrel::mem::MemoryWatch::profile().pssHardMiB;
  const double memoryUse = pssKiB > 0 && hardMiB > 0 ? pssKiB / 1024.0 / static_cast<double>(hardMiB) : -1.0;
  const caps::StaticCapEvaluation e = caps::staticCapStep(staticCap, dt, nowSeconds, memoryUse);
  if (!e.changed) return;
  logPrint(kLogInfo, kCapsTag, "%s", caps::staticCapLine(staticCap.reduced, e).c_str());
  applyViewSettings();
}

void WorldScene::trimMemory(int level) {
  logPrint(kLogInfo, kCapsTag, "trim memory level %d", level);
  if (level >= 15) memoryHoldUntil = now() + 45.0;
  if (level < 10) {
    vantrel::mem::MemoryWatch::trimForLevel(level);
    return;
  }
  if (caps::trimMarksPending(level)) {
    staticCap.trimPending = true;
    memoryPressure = true;
  }
  vantrel::mem::MemoryWatch::trimForLevel(level);
}

int WorldScene::pumpPlatformEvents() {
  int handled = 0;
  vantrel::BridgeEvent event;
  while (vantrel::pollBridgeEvent(event)) {
    ++handled;
    switch (event.kind) {
      case vantrel::kBridgeTrimMemory:
        trimMemory(event.value);
        break;
      case vantrel::kBridgeNetworkState: {
        const int before = networkState;
        logPrint(kLogInfo, kCapsTag, "network state %d -> %d", before, event.value);
        networkState = event.value;
        assetBoot.setNetworkState(networkState, vantrel::isPowerSaveMode());
        if (networkState == 0 && phase == WorldPhase::InWorld && uiStarted)
          ui.systemNotice(vantrel::ui::rmlSafeTextView(ui.text("net.offline")));
        if (before == 0 && networkState != 0 && phase > WorldPhase::CharacterSelect && !sessionSuspended)
          session.reconnectNow();
        break;
      }
      case vantrel::kBridgeCaptchaResult:
        if (!loginFlow.completeCaptcha(event.text, event.value, event.error))
          session.submitCaptchaResult(event.text, event.value, event.error);
        break;
      case vantrel::kBridgeFlag:
        fastStatus = event.value != 0;
        if (fastStatus) backgroundStatusAt = 0.0;
        break;
      default:
        break;
    }
  }
  return handled;
}

// ---- Background play ----

void WorldScene::stopWalking() {
  worldFlows.leadingFlag = false;
  if (phase != WorldPhase::InWorld || !inWorld) return;
  for (const MoveMessage& move : localPlayer.stopRequest(1.0, session.serverTick())) {
    if (!session.sendMove(move.intent)) continue;
    const uint32_t sequence = static_cast<uint32_t>(session.outboundSequence());
    localPlayer.onStopSent(sequence, move.stopFor());
    combat.notePursuitRequest(sequence, false, 0.0, true);
  }
}

// ---- Automatic imbue renewal ----

void WorldScene::renewImbue(double t) {
  if (!inWorld || !settings.autoRenewImbue || combat.isDead() || hudBridge.isRiding() ||
      worldFlows.botRunning()) {
    pendingImbue.clear();
    return;
  }
  const WorldFlows::PlannedBuff* entry = nullptr;
  for (const WorldFlows::PlannedBuff& buff : worldFlows.plannedBuffs)
    if (buff.name == pendingImbue.skill) entry = &buff;
  if (entry == nullptr || pendingImbue.skill.empty()) {
    pendingImbue.clear();
    return;
  }
  const bool blocked =
      worldFlows.castingBlocked || combat.hardStatusActive(false, session.serverTick()) ||
      entry->manaCost > combat.own.mp ||
      combat.cooldownRemaining(entry->code.empty() ? entry->name : entry->code, t).first > 0.0;
  double retry = 0.5;
  if (!blocked) {
    worldFlows.actionPending = false;
    vantrel::net::proto::SkillIntent intent;
    intent.targetEntityId = static_cast<double>(ownId);
    intent.skillId = entry->skillId;
    intent.clientTick = session.serverTick();
    session.sendSkill(intent);
    retry = 1.0;
  }
  if (++pendingImbue.attempts < 5)
    pendingImbue.renewAt = t + retry;
  else
    pendingImbue.clear();
}

}  // namespace vantrel_app
