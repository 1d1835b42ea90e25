// The world scene's side of the captcha road: the presenter that shows a
// captcha step (through the captcha bridge, in the player's browser) and the
// drain that brings every captcha answer from the platform's event queue back
// to the login flow or the game session. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "app/session/captcha_guard.h"
#include "app/session/captcha_page.h"
#include "app/session/login_flow.h"

namespace vantrel_app {

class GameSession;

// What the presenter needs of the scene for one step.
struct CaptchaPresenterInputs {
  bool uiUp = false;
  std::string uiLanguage;  // empty without the interface
  CaptchaTexts texts;      // empty without the interface
  // Posts a system notice with a UI text (only called with the interface up).
  std::function<void(const std::string& text)> notice;
  std::string noticeText;  // the text of "captcha.needed"
  std::string gatewayUrl;  // the configured gateway; empty: the built-in one
};

// The six UI texts of the captcha page from a text lookup by key.
CaptchaTexts captchaTextsFrom(const std::function<std::string(const char* key)>& text);

// Shows one captcha step: logs "captcha needed: action %s version %d", posts
// the notice for every action but "register" when the interface is up, builds
// the page (or takes the text of "debug.vantrel.captcha_html"), sets the
// bridge's language and opens the step on the gateway's captcha page.
void presentCaptcha(const CaptchaGuard::Request& request, const CaptchaPresenterInputs& inputs);

// The registration's captcha request in a login snapshot: when the snapshot
// asks for a captcha (version not 0) under a serial other than `lastSerial`,
// the serial is stored and the step for the action "register" is returned.
bool loginCaptchaRequest(const LoginFlow::Snapshot& snapshot, int32_t& lastSerial,
                         CaptchaGuard::Request& out);

// Takes every queued platform event; a captcha result goes to the login flow
// first and, when the flow does not take it, to the game session. Returns the
// number of captcha results handed on.
int drainPlatformEvents(LoginFlow& loginFlow, GameSession& session);

}  // namespace vantrel_app
