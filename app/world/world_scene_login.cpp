// The world scene's captcha hand-off: the browser page of a captcha that the
// registration or the game session asks for.
#include "app/world/captcha_presenter.h"
#include "app/world/world_scene.h"

namespace vantrel_app {

void WorldScene::openCaptcha(const CaptchaGuard::Request& request) {
  CaptchaPresenterInputs inputs;
  inputs.uiUp = uiStarted;
  inputs.gatewayUrl = gatewayUrl;
  if (uiStarted) {
    inputs.uiLanguage = ui.language();
    inputs.texts = captchaTextsFrom([this](const char* key) { return ui.text(key); });
    inputs.noticeText = ui.text("captcha.needed");
    inputs.notice = [this](const std::string& text) { ui.systemNotice(text); };
  }
  presentCaptcha(request, inputs);
}

}  // namespace vantrel_app
