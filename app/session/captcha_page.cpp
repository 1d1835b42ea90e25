#include "app/session/captcha_page.h"

#include <algorithm>

#include "app/session/captcha_bridge.h"
#include "app/start/markup.h"

namespace vantrel_app {
namespace {

constexpr std::string_view kPageHead =
    "<!DOCTYPE html><html><head><meta name=\"viewport\" "
    "content=\"width=device-width,initial-scale=1\"><style>"
    ".grecaptcha-badge{visibility:hidden!important;opacity:0!important;pointer-events:none!important}"
    "html,body{margin:0;height:100%;background:rgba(0,0,0,.45);color:#f1e6c8;font:13px system-ui,sans-serif}"
    ".qox-recaptcha-attribution{margin:4px 0 0;font:11px/1.3 system-ui,sans-serif;color:#b9ad8f;"
    "text-shadow:1px 1px #000;user-select:none}"
    ".qox-recaptcha-attribution a{color:#e2d3a6;text-decoration:underline}"
    ".qox-recaptcha-v2{position:fixed;inset:0;display:flex;align-items:flex-end;justify-content:center}"
    ".qox-recaptcha-v2__panel{box-sizing:border-box;width:100%;max-height:100%;overflow:auto;"
    "padding:16px 16px calc(16px + env(safe-area-inset-bottom,0px));background:#1b222b;color:#f1e6c8;"
    "border:1px solid #76684d;border-radius:12px 12px 0 0;box-shadow:0 6px 24px rgba(0,0,0,.6)}"
    ".qox-recaptcha-v2__panel h2{margin:0 0 6px;font-size:15px}"
    ".qox-recaptcha-v2__panel p{margin:0 0 10px}"
    ".qox-recaptcha-v2__widget{min-height:78px;display:flex;justify-content:center}"
    ".qox-recaptcha-v2__actions{display:flex;justify-content:flex-end;margin-top:10px}"
    ".qox-recaptcha-v2__actions button{width:100%;min-width:96px;min-height:48px;font-size:16px;"
    "background:#2c3643;color:#f7e8be;border:1px solid #76684d;border-radius:4px;font-family:inherit}"
    "</style></head><body>";

// The dialog panel: heading, the hint and the widget's place (version 2
// only), the cancel button and the provider's consent line.
void appendDialog(std::string& page, const CaptchaTexts& texts, bool withWidget) {
  const std::string title = escapeMarkup(texts.title);
  page += "<div class=\"qox-recaptcha-v2\" role=\"dialog\" aria-modal=\"true\" aria-label=\"";
  page += title;
  page += "\"><div class=\"qox-recaptcha-v2__panel\"><h2>";
  page += title;
  page += "</h2>";
  if (withWidget) {
    page += "<p>";
    page += escapeMarkup(texts.hint);
    page += "</p><div class=\"qox-recaptcha-v2__widget\" id=\"c\"></div>";
  }
  page +=
      "<div class=\"qox-recaptcha-v2__actions\"><button type=\"button\" "
      "onclick=\"VantrelCaptcha.onError('cancelled')\">";
  page += escapeMarkup(texts.cancel);
  page += "</button></div><p class=\"qox-recaptcha-attribution\">";
  page += CaptchaPage::consentLine(texts);
  page += "</p></div></div>";
}

}  // namespace

std::string CaptchaPage::build(std::string_view rawSiteKey, std::string_view rawAction, int32_t version,
                               const CaptchaTexts& texts) {
  // Only key characters: nothing in them can end the script strings below.
  const std::string siteKey = captcha::filterKeyChars(rawSiteKey);
  const std::string action = captcha::filterKeyChars(rawAction);
  std::string page(kPageHead);
  if (version == 2) {
    appendDialog(page, texts, true);
    page += "<script src=\"";
    page += kScriptHost;
    page += "/recaptcha/api.js?onload=ready&render=explicit\" async defer></script><script>";
    page +=
        "setTimeout(function(){if(!window.grecaptcha||typeof grecaptcha.render!=='function')"
        "VantrelCaptcha.onError('load_timeout')},15000);function ready(){grecaptcha.render('c',{sitekey:'";
    page += siteKey;
    page +=
        "',size:(window.innerWidth<340?'compact':'normal'),theme:'dark',callback:function(t){if(typeof "
        "t==='string'&&t)VantrelCaptcha.onToken(t);else "
        "VantrelCaptcha.onError('cancelled')},'error-callback':"
        "function(){VantrelCaptcha.onError('CAPTCHA_V2_ERROR')}})}";
    page += "</script>";
  } else {
    // Version 3 runs unseen; only the registration shows its dialog.
    if (action == "register") appendDialog(page, texts, false);
    page += "<script src=\"";
    page += kScriptHost;
    page += "/recaptcha/api.js?render=";
    page += siteKey;
    page += "\"></script><script>";
    page +=
        "var "
        "tm=setTimeout(function(){VantrelCaptcha.onError('load_timeout')},20000);grecaptcha.ready(function()"
        "{grecaptcha.execute('";
    page += siteKey;
    page += "',{action:'";
    page += action;
    page +=
        "'}).then(function(t){clearTimeout(tm);VantrelCaptcha.onToken(t)},function(e){clearTimeout(tm);"
        "VantrelCaptcha.onError(String(e))})});";
    page += "</script>";
  }
  page += "</body></html>";
  return page;
}

std::string CaptchaPage::consentLine(const CaptchaTexts& texts) {
  constexpr std::string_view kPrivacy = "{privacy}";
  constexpr std::string_view kTerms = "{terms}";
  const std::string_view text = texts.consent;
  std::string line;
  auto span = [&line](std::string_view piece) {
    line += "<span>";
    line += escapeMarkup(piece);
    line += "</span>";
  };
  size_t at = 0;
  while (at < text.size()) {
    const size_t privacy = text.find(kPrivacy, at);
    const size_t terms = text.find(kTerms, at);
    const size_t next = std::min(privacy, terms);
    if (next == std::string_view::npos) {
      span(text.substr(at));
      break;
    }
    if (next > at) span(text.substr(at, next - at));
    const bool isPrivacy = next == privacy;
    line += "<a href=\"";
    line += isPrivacy ? kPrivacyUrl : kTermsUrl;
    line += "\" target=\"_blank\" rel=\"noopener noreferrer\">";
    line += escapeMarkup(isPrivacy ? texts.privacy : texts.terms);
    line += "</a>";
    at = next + (isPrivacy ? kPrivacy.size() : kTerms.size());
  }
  return line;
}

}  // namespace vantrel_app
