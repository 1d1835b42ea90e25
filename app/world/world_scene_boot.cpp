// The boot screen of phase 0: the asset boot's progress and questions, the
// logo intro, the world data load once tier 0 is on the device, the wait for
// the gateway and the hand-over to the login pages (or, in development login,
// straight to the connection).
#include <algorithm>

#include "app/boot/boot_steps.h"
#include "app/world/world_scene.h"
#include "core/log.h"

namespace vantrel_app {

namespace {

constexpr const char* kTag = "VantrelWorld";
constexpr double kIntroSeconds = 7.5;
constexpr double kFadeOutSeconds = 0.3;
constexpr double kFadeInSeconds = 0.35;
constexpr const char* kCredit = "Vantrel";

}  // namespace

void WorldScene::bootScreenStep() {
  // 1. Without the UI only the hand-over remains.
  if (!uiStarted) {
    if (assetBoot.status().phase == AssetBoot::Ready && !worldLoadFailed) onAssetsReady();
    return;
  }
  // 2.
  showBootArt();
  layoutBootLogo(false);
  logBootStep("boot screen shown");
  // 3. The page's buttons.
  std::string action;
  std::string argument;
  while (ui.zuvScreenAction(action, argument)) {
    if (action == "download") {
      assetBoot.acceptMeteredDownload();
    } else if (action == "retry") {
      assetBoot.requestRetry();
      if (worldLoadFailed) {
        worldLoadFailed = false;
        onAssetsReady();
      }
    }
  }
  // 4-5.
  animateBootLogo();
  if (worldLoadFailed) return;
  // 6-7. What the asset boot reports, and the bar that never moves back.
  const AssetBoot::Status status = assetBoot.status();
  const BootScreenView view = bootScreenView(
      status,
      [this](const std::string& key, const std::vector<std::string>& args) { return ui.text(key, args); });
  const int bar = bootBar.step(status.phase, view.assetPercent, worldLoadStage);
  ui.screenSetProperty("bfill", "width", std::to_string(bar) + "%");
  // 8.
  animateBootLogo();
  ui.screenSetText("bnote", view.note);
  ui.screenSetVisible("bnote", !view.note.empty());
  ui.screenSetText("bmsg", view.message);
  ui.screenSetVisible("bmsg", !view.message.empty());
  ui.screenSetVisible("bgo", view.showDownload);
  ui.screenSetVisible("bretry", view.showRetry);
  // 9.
  if (status.phase == AssetBoot::Ready) onAssetsReady();
}

void WorldScene::onAssetsReady() {
  if (!assetsSeen) {
    Milestones::instance().mark("assets_seen");
    logBootStep("assets ready: loading the world data");
  }
  assetsSeen = true;
  // A load that has finished answers 1 at once, so the gateway wait does not
  // start it again; a load past its stage 3 still runs its UI stage.
  const int loaded = loadWorldGpuStaged(true);
  if (loaded < 0) return;
  if (loaded == 0) {
    logPrint(kLogInfo, kTag, "world data could not be loaded after the asset pack finished");
    assetsSeen = false;
    worldLoadFailed = true;
    if (uiStarted) {
      showBootArt();
      ui.screenSetText("bmsg", ui.text("boot.failed"));
      ui.screenSetVisible("bmsg", true);
      ui.screenSetVisible("bretry", true);
    }
    return;
  }
  if (gatewayWait()) return;
  if (devLogin) {
    session.connectDevServer(serverAddress);
    phase = WorldPhase::Connecting;
    connectStartedAt = now();
  } else {
    prepareLogin();
    loginFlow.tryResume();
    phase = WorldPhase::Login;
    startScreens.clearPendingMessage();
  }
  worldFlows.loadBotCatalog();
  Milestones::instance().mark("world_data_loaded");
  logPrint(kLogInfo, kTag, "assets ready: phase %d dev=%d gateway=%s", phase, devLogin ? 1 : 0,
           gatewayUrl.c_str());
  logBootStep("world data loaded: login");
  BootStepTimer::instance().done.store(true);
}

bool WorldScene::gatewayWait() {
  // 1-2.
  if (devLogin || !uiStarted) return false;
  const double t = now();
  if (bootIntroStart <= 0.0 || t - bootIntroStart < kIntroSeconds) return true;
  // 3.
  prepareLogin();
  const int probe = loginFlow.gatewayReachable(t);
  if (probe == 1) {
    // 4. The gateway answers: full bar, then the page fades out.
    ui.screenSetVisible("bsrv", false);
    ui.screenSetVisible("bbar", true);
    ui.screenSetProperty("bfill", "width", "100%");
    if (bootFadeOutStart == 0.0) bootFadeOutStart = t;
    const double f = (t - bootFadeOutStart) / kFadeOutSeconds;
    if (f >= 1.0) {
      screenFadeInStart = -1.0;
      return false;
    }
    ui.screenSetProperty("root", "opacity", opacityText(1.0 - f));
    return true;
  }
  // 5-6.
  if (probe == 0) {
    ui.screenSetVisible("bbar", false);
    ui.screenSetText("bsrv", ui.text("ui.UIO_MSG_ERROR_SEVER_CONNECT"));
    ui.screenSetVisible("bsrv", true);
  }
  return true;
}

void WorldScene::fadeInScreen() {
  if (screenFadeInStart == 0.0 || !uiStarted || ui.currentScreen() == "boot") return;
  const double t = now();
  if (screenFadeInStart < 0.0) screenFadeInStart = t;
  const double a = std::min(1.0, (t - screenFadeInStart) / kFadeInSeconds);
  ui.screenSetProperty("root", "opacity", opacityText(a));
  if (a >= 1.0) screenFadeInStart = 0.0;
}

void WorldScene::showBootArt() {
  if (!uiStarted || ui.currentScreen() == "boot") return;
  ui.ensureImageTexture("engine", "startup/engine.png");
  ui.ensureImageTexture("bootart", "startup/select.jpg");
  ui.showScreen("boot");
  ui.screenSetAttribute("blogo", "name", "engine");
  ui.screenSetAttribute("bart", "name", "bootart");
  ui.screenSetText("bpct", "");
  ui.screenSetText("bfoot",
                   versionName.empty() ? std::string(kCredit) : "Ver " + versionName + "  -  " + kCredit);
  if (bootIntroStart == 0.0) bootIntroStart = now();
  for (const char* id : {"bnote", "bmsg", "bgo", "bretry"}) ui.screenSetVisible(id, false);
  layoutBootLogo(true);
}

void WorldScene::layoutBootLogo(bool force) {
  float width = 0.0f;
  float height = 0.0f;
  ui.layoutPair(width, height);
  if (width <= 0.0f) return;
  if (!force && width == bootLogoWidth) return;
  bootLogoWidth = width;
  const BootLogoLayout layout =
      bootLogoLayout(width, height, ui.uiScale(), context.insetLeft, context.insetRight, context.insetBottom);
  ui.screenSetProperty("blogo", "width", dpText(layout.logoWidth));
  ui.screenSetProperty("blogo", "height", dpText(layout.logoHeight));
  ui.screenSetProperty("blogo", "margin-left", dpText(-layout.logoWidth / 2.0));
  ui.screenSetProperty("blogo", "margin-top", dpText(-layout.logoHeight / 2.0));
  ui.screenSetProperty("blower", "left", dpText(layout.lowerLeft));
  ui.screenSetProperty("blower", "bottom", dpText(layout.lowerBottom));
  ui.screenSetProperty("blower", "width", dpText(layout.lowerWidth));
}

void WorldScene::animateBootLogo() {
  if (bootIntroStart <= 0.0 || bootIntroDone || !uiStarted) return;
  const BootIntroOpacity o = bootIntroOpacity(now() - bootIntroStart);
  ui.screenSetProperty("blogo", "opacity", opacityText(o.logo));
  ui.screenSetProperty("bart", "opacity", opacityText(o.art));
  ui.screenSetProperty("blower", "opacity", opacityText(o.art));
  bootIntroDone = o.done;
}

void WorldScene::updateBootScreen(int perMille) {
  if (!uiStarted) return;
  showBootArt();
  ui.screenSetText("bnote", updatingText());
  ui.screenSetVisible("bnote", true);
  ui.screenSetText("bpct", std::to_string(std::clamp(perMille, 0, 1000) / 10) + "%");
  for (const char* id : {"bmsg", "bgo", "bretry"}) ui.screenSetVisible(id, false);
}

std::string WorldScene::updatingText() {
  const std::string key = "update.updating";
  const std::string text = ui.text(key);
  if (!text.empty() && text != key) return text;
  return builtInUpdatingText(ui.language());
}

}  // namespace vantrel_app
