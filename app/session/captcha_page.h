// The self-contained page that shows one reCAPTCHA step (version 3, or the
// version 2 widget) and reports its outcome to the host through a script
// object named "VantrelCaptcha": onToken(token) or onError(code). It is meant
// for a presenter with an embedded web view; the desktop sends the player to
// the gateway's captcha page in the browser instead and passes this page
// along unused.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vantrel_app {

// The page's UI texts (string-table keys "captcha.title", "captcha.hint",
// "captcha.cancel", "sp.recaptcha", "sp.privacy", "sp.terms"); all empty
// without an interface.
struct CaptchaTexts {
  std::string title;    // the dialog's heading and accessible label
  std::string hint;     // the line under the heading (version 2 only)
  std::string cancel;   // the cancel button's label
  std::string consent;  // provider notice with "{privacy}" and "{terms}"
  std::string privacy;  // label of the provider's privacy page link
  std::string terms;    // label of the provider's terms page link
};

class CaptchaPage {
 public:
  // The provider's script host and its privacy and terms pages.
  static constexpr std::string_view kScriptHost = "https://www.google.com";
  static constexpr std::string_view kPrivacyUrl = "https://policies.google.com/privacy";
  static constexpr std::string_view kTermsUrl = "https://policies.google.com/terms";

  // The whole page for a site key, an action and a version (2 gives the
  // widget; anything else version 3). Only the key characters of the site key
  // and the action are used; every UI text is escaped.
  static std::string build(std::string_view siteKey, std::string_view action, int32_t version,
                           const CaptchaTexts& texts);
  // The consent text as markup: its pieces in spans, "{privacy}" and
  // "{terms}" as links to the provider's pages.
  static std::string consentLine(const CaptchaTexts& texts);
};

}  // namespace vantrel_app
