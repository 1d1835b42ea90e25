#include "app/world/captcha_presenter.h"

#include "app/session/captcha_bridge.h"
#include "app/session/game_session.h"
#include "assets/build_inputs.h"
#include "core/log.h"
#include "core/platform.h"
#include "core/props.h"

namespace vantrel_app {
namespace {
constexpr const char* kTag = "VantrelWorld";
}  // namespace

CaptchaTexts captchaTextsFrom(const std::function<std::string(const char* key)>& text) {
  CaptchaTexts t;
  if (!text) return t;
  t.title = text("captcha.title");
  t.hint = text("captcha.hint");
  t.cancel = text("captcha.cancel");
  t.consent = text("sp.recaptcha");
  t.privacy = text("sp.privacy");
  t.terms = text("sp.terms");
  return t;
}

void presentCaptcha(const CaptchaGuard::Request& request, const CaptchaPresenterInputs& inputs) {
  logPrint(kLogInfo, kTag, "captcha needed: action %s version %d", request.action.c_str(), request.version);
  if (inputs.uiUp && request.action != "register" && inputs.notice) inputs.notice(inputs.noticeText);

  char override[vantrel::kPropertyValueBytes] = {};
  vantrel::systemPropertyGet("debug.vantrel.captcha_html", override);
  const std::string page = override[0] != '\0' ? std::string(override)
                                               : CaptchaPage::build(request.siteKey, request.action,
                                                                    request.version, inputs.texts);
  CaptchaBridge::setLanguage(inputs.uiUp ? inputs.uiLanguage : std::string());
  const std::string origin =
      inputs.gatewayUrl.empty() ? std::string(vantrel::build::gatewayUrl()) : inputs.gatewayUrl;
  CaptchaBridge::open(origin, request.siteKey, request.action, request.version, page);
}

bool loginCaptchaRequest(const LoginFlow::Snapshot& snapshot, int32_t& lastSerial,
                         CaptchaGuard::Request& out) {
  if (snapshot.captchaVersion == 0 || snapshot.captchaRequest == lastSerial) return false;
  lastSerial = snapshot.captchaRequest;
  out = CaptchaGuard::Request{};
  out.siteKey = snapshot.captchaSiteKey;
  out.action = "register";
  out.version = snapshot.captchaVersion;
  return true;
}

int drainPlatformEvents(LoginFlow& loginFlow, GameSession& session) {
  int results = 0;
  vantrel::BridgeEvent event;
  while (vantrel::pollBridgeEvent(event)) {
    // The desktop posts nothing but captcha results; other kinds have no
    // meaning here.
    if (event.kind != vantrel::kBridgeCaptchaResult) continue;
    ++results;
    if (!loginFlow.completeCaptcha(event.text, event.value, event.error))
      session.submitCaptchaResult(event.text, event.value, event.error);
  }
  return results;
}

}  // namespace vantrel_app
