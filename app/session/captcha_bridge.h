// The desktop's captcha presenter. Each captcha step opens the gateway's
// captcha page in the user's default browser; the page sends the browser back
// to a small HTTP listener on 127.0.0.1 with the token or an error, which
// becomes one captcha result on the platform event queue. The answer page keeps
// polling the listener so that the same browser tab takes the next step.
// One process-wide bridge; log tag "VantrelCaptcha".
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace vantrel_app {

// Where the bridge meets the desktop shell.
struct CaptchaBridgeHooks {
  // Opens a page in the default browser; 0 when started (or when the outcome
  // is not known), else an error code for the log. Default: the platform's URL
  // opener.
  std::function<int(const std::string& url)> openBrowser;
};

class CaptchaBridge {
 public:
  // Registers the bridge with the platform services' captcha hooks
  // (setCaptchaLanguage, startCaptcha).
  static void install();
  static void setHooks(CaptchaBridgeHooks hooks);
  // Stores the UI language; the page's provider language is derived from it.
  static void setLanguage(const std::string& language);
  // Starts a captcha step; the outcome arrives later as one captcha result, or
  // none when a newer step replaces this one. `pageHtml` is not used here.
  static void open(const std::string& gatewayBase, const std::string& siteKey, const std::string& action,
                   int32_t version, const std::string& pageHtml);
  // Stops the listener thread and waits for it. An open step ends without a
  // result. The next open starts a new listener.
  static void shutdown();
  // The listener's port on 127.0.0.1, 0 while none runs.
  static uint16_t port();
  // How many times, since the last call, an answer asked for the main window
  // to come to the front. The listener thread calls no window function; the
  // shell's main loop takes these and raises (or flashes) its window.
  static int takeRaiseRequests();

  // Tests only: replaces the steady clock (ns); an empty function restores it.
  static void setClockForTesting(std::function<int64_t()> nowNs);
  // Tests only: the listener key that a served page polls "/next" with.
  static std::string listenerKeyForTesting();
  // Tests only: asked before each wait of the listener thread; a non-zero
  // errno makes that wait fail with it (EINTR is retried, anything else ends
  // the listener). An empty function restores the real waits.
  static void setWaitFailureForTesting(std::function<int()> errnoOfNextWait);
};

namespace captcha {

// Keeps A-Z, a-z, 0-9, '-' and '_', in order, at most `limit` of them.
std::string filterKeyChars(std::string_view text, size_t limit = SIZE_MAX);
// The captcha provider's language for a UI language: zh variants "zh-CN",
// "pt" "pt-PT", anything else its first two characters.
std::string providerLanguage(std::string_view language);
// "%XX" (either case) to that byte, '+' to a space, everything else copied.
std::string urlDecode(std::string_view text);
// The URL-decoded value of the first "name=" piece of a query, else empty.
std::string queryParam(std::string_view query, std::string_view name);
// min(n, 32) bytes of system randomness as lower-case hex; none on failure.
std::optional<std::string> randomHex(size_t n);
// The page shown after an answer. With a listener key it polls "/next" with
// it, so that the tab can take the next step; without one it polls nothing.
std::string resultPage(bool success, const std::string& listenerKey);
// The whole HTTP answer to one request the listener received (its bytes up to
// the end of the head, or as many as arrived), given the listener's state: a
// request that is not a GET is refused (405); one whose Host is not exactly
// "127.0.0.1:<port>" is answered like an unknown path (404) and has no effect;
// "GET /captcha?s=&t=&e=" ends the open step with its token or error, "GET
// /next?k=" hands the polling page the next step. Called by the listener thread.
std::string answerRequest(std::string_view request);
// The value of the request head's one Host line (trimmed), or nothing when
// the head has none, or more than one, among its complete lines.
std::optional<std::string> hostOf(std::string_view request);

}  // namespace captcha
}  // namespace vantrel_app
