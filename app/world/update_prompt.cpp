// The update prompt of the pre-world pages: a forced build (or a client the
// server refused as too old) or an untouched optional build holds the boot or
// login page behind the screen "update"; on the desktop the self-updater
// downloads the build in the background and installs it on its own.
#include <string>

#include "app/world/world_scene.h"
#include "assets/build_inputs.h"
#include "assets/host_rules.h"
#include "assets/remote_config_service.h"
#include "assets/self_updater.h"
#include "core/log.h"
#include "core/platform.h"

namespace vantrel_app {

namespace {

constexpr const char* kPromptTag = "VantrelWorld";

}  // namespace

bool WorldScene::desktopBuildUpdates() const {
  return updateCheckParams.kind == vantrel::build::updateManifestName();
}

bool WorldScene::startInAppDownload(const vantrel::assets::UpdateOffer& offer, bool required, bool force) {
  if (!vantrel::assets::selfUpdateAvailable()) return false;
  if (offer.url.rfind("https://", 0) != 0 || offer.url.size() <= 8 || offer.sha256.size() != 64 ||
      offer.size == 0)
    return false;
  const std::string key = offer.url + "|" + offer.sha256;
  const bool failed = vantrel::assets::selfUpdateState() == vantrel::assets::kSelfUpdateFailed;
  if (key != downloadKey || (failed && (force || now() >= downloadRetryAt))) {
    if (force || required || networkState == 1) {
      downloadKey = key;
      downloadRetryAt = now() + 600.0;
      downloadStarted = true;
      logPrint(kLogInfo, kPromptTag, "update: in-app APK download %s (%llu bytes)", offer.versionName.c_str(),
               static_cast<unsigned long long>(offer.size));
      vantrel::assets::startSelfUpdate(offer.url, offer.sha256, offer.size, offer.versionCode);
    }
  }
  return true;
}

bool WorldScene::updatePrompt() {
  if (!uiStarted || (phase != WorldPhase::Boot && phase != WorldPhase::Login)) return false;
  const vantrel::assets::UpdateOffer offer = updateCheck.offer();
  const bool desktop = desktopBuildUpdates();
  const bool required = clientTooOld || (desktop && offer.kind == 2 && !offer.url.empty());
  const bool optional = desktop && offer.kind == 1 && !offer.dismissed && phase == WorldPhase::Login &&
                        loginSnapshot.state == 0;
  if (!required && !optional) {
    if (updatePromptShown) {
      updatePromptShown = false;
      if (ui.currentScreen() == "update") ui.hideScreen();
      startScreens.relayoutPending = true;
    }
    return false;
  }
  if (!updatePromptShown || ui.currentScreen() != "update") {
    ui.showScreen("update");
    updatePromptShown = true;
    updateCheck.setLanguage(ui.language());
  }
  const bool automatic = vantrel::assets::RemoteConfigService::instance().moduleEnabled("autoUpdate", true) &&
                         startInAppDownload(offer, required, false);
  const bool failedBefore = !required && updateCheck.autoInstallFailedBefore();

  std::string action, argument;
  while (ui.zuvScreenAction(action, argument)) {
    if (action == "update") {
      if (startInAppDownload(offer, required, true)) {
        // Only a build that is ready installs; a press during the download
        // (or after a failed one, which starts it again) leaves the automatic
        // install to do its work.
        if (vantrel::assets::selfUpdateState() == vantrel::assets::kSelfUpdateReady) {
          installAttempted = true;
          vantrel::assets::applySelfUpdate();
        }
      } else if (clientTooOld && offer.url.rfind("https://", 0) != 0) {
        vantrel::openExternalUrl(std::string(vantrel::build::clientPackageUrl()));
      } else {
        if (desktop) windowsDownloadBlocked = !vantrel::assets::isAllowedHost(offer.url);
        updateCheck.openOfferPage();
      }
    } else if (action == "later") {
      updateCheck.dismiss();
    } else if (action == "skip") {
      updateCheck.skip();
    }
  }

  const auto has = [this](const std::string& key) { return ui.text(key) != key; };
  std::string body = ui.text(required ? "update.required" : "update.optional");
  if (desktop) {
    const std::string key = required ? "update.windows_required" : "update.windows_optional";
    if (has(key)) body = ui.text(key);
  }
  if (windowsDownloadBlocked && has("update.windows_download_failed"))
    body = ui.text("update.windows_download_failed");
  if (clientTooOld && has("update.apk_too_old")) body = ui.text("update.apk_too_old");

  if (automatic) {
    const int32_t state = vantrel::assets::selfUpdateState();
    bool showProgress = true;
    if (state == vantrel::assets::kSelfUpdateReady && !installAttempted && failedBefore) {
      ui.screenSetVisible("ugo", true);
      showProgress = false;
    } else {
      if (state == vantrel::assets::kSelfUpdateReady && !installAttempted) {
        installAttempted = true;
        vantrel::assets::applySelfUpdate();
      }
      if (state == vantrel::assets::kSelfUpdateApplying && installAttempted) installApplying = true;
      if (state == vantrel::assets::kSelfUpdateFailed) {
        // Only an install that got as far as applying counts as a failed
        // automatic install; a failed download does not.
        if (installAttempted && installApplying && !required) updateCheck.recordAutoInstallFailure();
        installAttempted = false;
        installApplying = false;
      }
      ui.screenSetVisible(
          "ugo", state == vantrel::assets::kSelfUpdateIdle || state == vantrel::assets::kSelfUpdateFailed);
    }
    if (showProgress &&
        (state == vantrel::assets::kSelfUpdateDownloading || state == vantrel::assets::kSelfUpdateReady ||
         state == vantrel::assets::kSelfUpdateApplying))
      body = updatingText() + " " + std::to_string(vantrel::assets::selfUpdateProgress() / 10) + "%";
  }
  ui.screenSetText("ubody", body);
  ui.screenSetText("unote", offer.notes);
  ui.screenSetText(
      "uver", offer.versionName.empty() ? std::string() : ui.text("update.version_fmt", {offer.versionName}));
  ui.screenSetVisible("ulater", !required);
  ui.screenSetVisible("uskip", !required);
  return true;
}

}  // namespace vantrel_app
