// The world scene's login phase. The flow was configured and a saved session
// resumed when the boot screen handed over; until the start screens and the
// character pages exist, a resumed sign-in whose roster holds the remembered
// character enters the world with it at once, as a play from the selection
// page would.
#include <algorithm>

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

void WorldScene::loginStep() {
  loginSnapshot = loginFlow.snapshot();
  const LoginFlow::Snapshot& s = loginSnapshot;
  // The registration asks for a captcha under a new serial.
  CaptchaGuard::Request captchaStep;
  if (loginCaptchaRequest(s, lastCaptchaSerial, captchaStep)) openCaptcha(captchaStep);
  if (session.started.load() || s.state != LoginFlow::Ready || !s.resumed || s.resumeToSelect ||
      s.resumeCharacterId < 0)
    return;
  auto chosen = std::find_if(s.characters.begin(), s.characters.end(), [&](const LoginFlow::Character& c) {
    return c.characterId == s.resumeCharacterId;
  });
  if (chosen == s.characters.end()) return;
  selectedCharacter = *chosen;
  ConnectTarget target;
  target.realtimeUrl = loginFlow.realtimeUrl();
  target.tokenProvider = [this] { return loginFlow.requireAdmittedToken(); };
  target.characterId = static_cast<uint64_t>(chosen->characterId);
  target.language = "en";
  session.connect(target);
  loginFlow.rememberCharacter(chosen->characterId);
  phase = WorldPhase::Connecting;
  connectStartedAt = now();
}

}  // namespace vantrel_app
