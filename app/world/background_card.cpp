// The background card (a small status card the UI renders into its own view
// while the app runs in the background) and the background mode the scene
// keeps the platform's background service informed of.
#include "app/world/background_rules.h"
#include "app/world/world_scene.h"
#include "assets/remote_config_service.h"
#include "gfx/gfx.h"

namespace vantrel_app {

std::string WorldScene::uiText(const std::string& key, const std::string& english) {
  if (!uiStarted) return english;
  const std::string text = ui.text(key);
  return text.empty() || text == key ? english : text;
}

bool WorldScene::drawBackgroundCard(int, uint32_t width, uint32_t height, bool refreshOnly) {
  if (!refreshOnly) {
    if (!uiStarted || !worldGpuReady || phase != WorldPhase::InWorld || !inWorld ||
        session.transportEnded() || (!ui.currentScreen().empty() && ui.currentScreen() != "bgcard"))
      return false;
    ui.ensureImageTexture("bgcardlogo", "startup/logo.png");
    if (!ui.showScreen("bgcard")) return false;
    cardShown = true;
    ui.screenSetAttribute("bclogo", "name", "bgcardlogo");

    float layoutW = 0, layoutH = 0;
    ui.layoutPair(layoutW, layoutH);
    const bgcard::CardLayout layout =
        bgcard::layoutCard(layoutW, layoutH, static_cast<float>(width), static_cast<float>(height));
    ui.screenSetProperty("bclogo", "width", bgcard::dp(layout.logoWidth));
    ui.screenSetProperty("bclogo", "height", bgcard::dp(layout.logoHeight));
    ui.screenSetProperty("bccol", "width", bgcard::dp(layout.columnWidth));

    const std::string name = gameState.ownName.empty() ? ownName : gameState.ownName;
    const bgcard::CardTexts texts = bgcard::cardTexts(
        name, vantrel::saturatingCast<int>(combat.own.level), combat.own.exp, combat.expToNextLevel(),
        gameState.skills.skillPoints, uiText(bgcard::kLabels[0].key, bgcard::kLabels[0].english),
        uiText(bgcard::kLabels[1].key, bgcard::kLabels[1].english),
        uiText(bgcard::kLabels[2].key, bgcard::kLabels[2].english));
    ui.screenSetText("bcname", texts.name);
    ui.screenSetText("bcexp", texts.exp);
    ui.screenSetText("bcsp", texts.sp);
    ui.screenSetText("bcbrand", "Vantrel Dediva");
    ui.screenSetProperty("bcfill", "width", texts.fill);
  }
  if (!cardShown || !uiStarted) return false;
  ui.update(0.016f);
  gfx::setViewRect(2, 0, 0, static_cast<uint16_t>(std::min<uint32_t>(width, 65535)),
                   static_cast<uint16_t>(std::min<uint32_t>(height, 65535)));
  ui.renderToView(2);
  ++backgroundCardDraws;
  return true;
}

void WorldScene::hideBackgroundCard() {
  if (!cardShown) return;
  cardShown = false;
  if (!uiStarted) return;
  if (ui.currentScreen() == "bgcard") ui.hideScreen();
  ui.releaseTexture("bgcardlogo");
}

void WorldScene::backgroundModeStep() {
  BackgroundService& platform = *backgroundService;
  const bool active = phase == WorldPhase::InWorld && inWorld && !session.transportEnded() &&
                      vantrel::assets::RemoteConfigService::instance().moduleEnabled("backgroundMode");
  if (active != backgroundModeTold) {
    backgroundModeTold = active;
    platform.setBackgroundMode(active);
    if (!active) {
      backgroundStatus.clear();
      backgroundStatusAt = 0.0;
    } else {
      permissionPending = true;
    }
  }
  if (active && uiStarted && settings.language != backgroundLabelLanguage) {
    backgroundLabelLanguage = settings.language;
    platform.setLabels(
        bgcard::joinLabels([this](const char* key, const char* english) { return uiText(key, english); }));
  }
  if (permissionPending && active && uiStarted && !inBackground) {
    permissionPending = false;
    platform.askPermission(uiText(bgcard::kPermTitle.key, bgcard::kPermTitle.english),
                           uiText(bgcard::kPermText.key, bgcard::kPermText.english),
                           uiText(bgcard::kPermOk.key, bgcard::kPermOk.english),
                           uiText(bgcard::kPermLater.key, bgcard::kPermLater.english));
  }
  if (!floatingWindowTold || settings.backgroundWindow != floatingWindowWish) {
    floatingWindowTold = true;
    floatingWindowWish = settings.backgroundWindow;
    platform.setFloatingWindow(floatingWindowWish);
  }
}

}  // namespace vantrel_app
