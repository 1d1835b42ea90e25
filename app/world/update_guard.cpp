// The update guard and the update note: when a newer asset pack, a code module
// or a new client build is pending, the guard picks a policy from what the
// player is doing and carries it out (a notice, a question, a countdown, a
// relaunch); the note shows applying, applied, ready and download states in
// one line of the interface.
#include <chrono>
#include <cmath>

#include "app/world/update_guard_rules.h"
#include "app/world/world_scene.h"
#include "assets/remote_config_service.h"
#include "assets/self_updater.h"
#include "core/log.h"
#include "core/props.h"
#include "ui/src/framework/window_id.h"
#include "ui/src/integration/ui_text.h"

namespace vantrel_app {

namespace {

constexpr const char* kGuardTag = "VantrelWorld";

int64_t wallClockMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

bool automaticUpdates() {
  return vantrel::assets::RemoteConfigService::instance().moduleEnabled("autoUpdate", true);
}

}  // namespace

void WorldScene::scheduleRelaunch(double t, const std::string& reason, bool install) {
  if (relaunchAt > 0.0) return;
  relaunchAt = t + 1.2;
  relaunchReason = reason;
  relaunchViaSelfUpdate = install;
  relaunchFired = false;
  updateBootScreen(1000);
  logPrint(kLogInfo, kGuardTag, "update: %s, relaunch in 1.2 s (%s)",
           install ? "installing the new APK" : "relaunching", reason.c_str());
}

void WorldScene::restartProgram(const std::string& reason) {
  if (restartHook) {
    restartHook(reason);
    return;
  }
  packCheck.restartNow(reason);
}

void WorldScene::driveUpdateGuard(double t) {
  using update::UpdatePolicy;
  if (!uiStarted) return;
  if (t - guardLastRun < 0.5) return;
  guardLastRun = t;

  // 2. Armed once the asset pack is loaded.
  if (!guardArmed) {
    if (assetBoot.phase.load() != AssetBoot::Ready || !assetBoot.store) return;
    guardArmed = true;
    const int64_t pack = assetBoot.store->manifestVersion();
    packCheck.setLoadedPack(pack);
    logPrint(kLogInfo, kGuardTag, "update: guard armed, pack %lld loaded", static_cast<long long>(pack));
  }

  const vantrel::assets::UpdateOffer offer = updateCheck.offer();
  const bool background = paused || inBackground;

  // 3. A relaunch in progress.
  if (relaunchAt > 0.0) {
    updateBootScreen(1000);
    if (!relaunchFired && t >= relaunchAt && !background) {
      relaunchFired = true;
      if (relaunchViaSelfUpdate)
        vantrel::assets::applySelfUpdate();
      else
        restartProgram(relaunchReason);
    }
    if (relaunchViaSelfUpdate && relaunchFired &&
        vantrel::assets::selfUpdateState() == vantrel::assets::kSelfUpdateFailed) {
      relaunchAt = 0.0;
      relaunchFired = false;
      relaunchViaSelfUpdate = false;
      apkOfferNextAt = t + 600.0;
      if (offer.kind == 1) {
        updateCheck.recordAutoInstallFailure();
        updateCheck.dismiss();
      }
      if (ui.currentScreen() == "boot") ui.hideScreen();
    }
    return;
  }

  // 4. The periodic re-check.
  if (desktopBuildUpdates() && t - lastUpdateCheckAt > 300.0 && offer.state == 2 && !offerShown) {
    lastUpdateCheckAt = t;
    updateCheck.start(updateCheckParams);
  }

  // 5. Activity.
  const double hp = combat.own.hp;
  if (combat.busyUntil > t || combat.pendingAttack || combat.locked || (lastHp > 0.0 && hp < lastHp - 0.5))
    lastActiveAt = t;
  lastHp = hp;

  // 6. Inputs.
  update::GuardInputs in;
  in.phase = phase;
  in.desktopUpdates = desktopBuildUpdates();
  in.calm = phase == WorldPhase::InWorld && inWorld && !sessionSuspended && !session.fatal &&
            !startScreens.loadingShown;
  const vantrel::assets::PackDecision pack = packCheck.decide();
  in.packStale = pack.packStale;
  in.modulePending = pack.modulePending;
  in.packRequired = pack.restartRequired;
  in.packageOffer =
      in.desktopUpdates && offer.kind != 0 && !offer.url.empty() && (offer.kind == 2 || !offer.dismissed);
  in.packageForced = offer.kind == 2;
  in.restartDisabled = vantrel::assets::restartDisabled();
  in.tooManyRestarts = packCheck.restartedRecently();
  in.background = background;
  in.bot = worldFlows.botRunning();
  in.travelling = phase == WorldPhase::InWorld && sessionFlows.switching;
  const bool gateOpen = !startScreens.languageSettled;
  in.loginBusy = phase == WorldPhase::Login &&
                 (loginSnapshot.state != 0 ||
                  (gateOpen && (startScreens.languageApplied || t - lastPointerPressAt < 6.0)));
  const bool busy = !ui.currentScreen().empty() || ui.blockingWindowOpen() || ui.overlayMenuOpen() ||
                    npcInteractionOpen() || combat.locked || startScreens.loadingShown || worldFlows.uiBusy ||
                    gameState.storage.opened || offerShown || worldFlows.ownStallOpen();
  in.busy = busy;
  in.idleSeconds = t - lastActiveAt;
  in.pointerQuietSeconds = t - lastPointerPressAt;
  in.automatic = automaticUpdates();

  // 7-9. Policy, stale text and the log line on a change.
  const UpdatePolicy policy = update::choosePolicy(in);
  const std::string stale =
      update::staleText(pack.packStale, pack.loadedPack, pack.latestPack, pack.modulePending);
  if (policy != guardPolicy) {
    guardPolicy = policy;
    if (policy != UpdatePolicy::None)
      logPrint(kLogInfo, kGuardTag, "%s", update::policyLine(stale, pack.restartRequired, policy).c_str());
  }
  // 10.
  if (policy != UpdatePolicy::Countdown) countdownDeadline = 0.0;

  // 11. Act.
  switch (policy) {
    case UpdatePolicy::Banner:
      if (in.calm && t >= bannerNextAt) {
        bannerNextAt = t + 600.0;
        ui.systemNotice(vantrel::ui::rmlSafeTextView(ui.text("update.ready")));
      }
      break;
    case UpdatePolicy::RestartNow:
      scheduleRelaunch(t, stale, false);
      break;
    case UpdatePolicy::Countdown: {
      if (countdownDeadline == 0.0) countdownDeadline = t + 15.0;
      const int n = update::countdownAnnouncement(countdownDeadline - t, countdownAnnounced);
      if (n >= 0)
        ui.systemNotice(vantrel::ui::rmlSafeTextView(ui.text("update.restart_in", {std::to_string(n)})));
      // The countdown ends through the one relaunch path, so a second run of
      // the guard cannot start a second program.
      if (t >= countdownDeadline) scheduleRelaunchNow(stale);
      break;
    }
    case UpdatePolicy::Offer:
      if (t >= restartOfferNextAt && !offerShown) {
        offerShown = true;
        const std::string reason = stale;
        ui.ask(ui.text("update.restart_q"), [this, reason](bool yes) {
          offerShown = false;
          if (yes)
            scheduleRelaunchNow(reason);
          else
            restartOfferNextAt = now() + 900.0;
        });
      }
      break;
    case UpdatePolicy::ApkOffer:
    case UpdatePolicy::ApkRequired: {
      const bool forced = policy == UpdatePolicy::ApkRequired;
      if (in.automatic && startInAppDownload(offer, forced, false)) {
        if (!busy && in.idleSeconds >= 60.0 && in.pointerQuietSeconds >= 10.0 && !in.background && !in.bot &&
            t >= apkOfferNextAt && (forced || !updateCheck.autoInstallFailedBefore()) &&
            vantrel::assets::selfUpdateState() == vantrel::assets::kSelfUpdateReady)
          scheduleRelaunch(t, "apk " + offer.versionName, true);
      } else if (!offerShown && t >= apkOfferNextAt && !busy && in.idleSeconds >= 60.0 && !in.background &&
                 !in.bot) {
        offerShown = true;
        ui.ask(packageQuestion(offer, forced), [this, forced](bool yes) {
          offerShown = false;
          if (yes) {
            updateCheck.openOfferPage();
          } else if (forced) {
            apkOfferNextAt = now() + 60.0;
          } else {
            apkOfferNextAt = now() + 1800.0;
            updateCheck.dismiss();
          }
        });
      }
      break;
    }
    default:
      break;
  }
}

// A countdown or an accepted restart question: the relaunch happens at once
// (fired), and only once.
void WorldScene::scheduleRelaunchNow(const std::string& reason) {
  if (relaunchAt > 0.0) return;
  relaunchAt = now();
  relaunchReason = reason;
  relaunchViaSelfUpdate = false;
  relaunchFired = true;
  restartProgram(reason);
}

std::string WorldScene::packageQuestion(const vantrel::assets::UpdateOffer& offer, bool forced) {
  const auto has = [this](const std::string& key) { return ui.text(key) != key; };
  std::string key = forced ? "update.required" : "update.optional";
  if (desktopBuildUpdates()) {
    const std::string desktopKey = forced ? "update.windows_required" : "update.windows_optional";
    if (has(desktopKey)) key = desktopKey;
  }
  std::string text = ui.text(key);
  if (!offer.versionName.empty()) {
    text += "\n" + ui.text("update.version_fmt", {offer.versionName});
    if (offer.size != 0) text += " (" + std::to_string((offer.size + 524288) / 1048576) + " MB)";
  }
  if (!offer.notes.empty()) text += "\n" + offer.notes;
  text += "\n" + ui.text("update.download_q");
  return text;
}

void WorldScene::updateStatusNote(double t) {
  if (!uiStarted) return;
  if (t - noteLastRun < 0.5) return;
  noteLastRun = t;
  std::string note;
  const bool automatic = automaticUpdates();
  if (relaunchAt > 0.0) {
    ui.setUpdateNoteText(std::string());
    return;
  }
  if (!modulesDir.empty()) {
    const update::ModuleProbation probation = update::moduleProbation(modulesDir, wallClockMs());
    if (probation.watching) {
      probationActive = true;
      probationModule = probation.module;
      if (!automatic) note = ui.text("update.applying", {std::to_string(probation.secondsLeft)});
    } else if (probationActive) {
      probationActive = false;
      update::markModuleApplied(modulesDir, probationModule);
      appliedNoteUntil = t + 6.0;
      logPrint(kLogInfo, kGuardTag, "update: module %s is stable, update applied", probationModule.c_str());
    }
  }
  if (note.empty() && t < appliedNoteUntil) note = ui.text("update.applied");
  const vantrel::assets::PackDecision pack = packCheck.decide();
  const bool ready =
      (pack.packStale || pack.modulePending) && guardPolicy != update::UpdatePolicy::RestartNow && !automatic;
  if (ready && !readyNoteShown) {
    readyNoteShown = true;
    readyNoteAt = t;
    if (phase == WorldPhase::InWorld)
      ui.systemNotice(vantrel::ui::rmlSafeTextView(ui.text("update.ready_note")));
  } else if (!ready) {
    readyNoteShown = false;
  }
  if (note.empty()) {
    if (ready && (phase != WorldPhase::InWorld || t - readyNoteAt < 20.0)) {
      note = ui.text("update.ready_note");
    } else if (automatic && downloadStarted &&
               vantrel::assets::selfUpdateState() == vantrel::assets::kSelfUpdateDownloading) {
      note = updatingText() + " " + std::to_string(vantrel::assets::selfUpdateProgress() / 10) + "%";
    }
  }
  ui.setUpdateNoteText(note);
}

}  // namespace vantrel_app
