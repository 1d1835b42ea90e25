// The captcha page and the markup escape it uses: which parts each version
// and action get, what reaches the scripts of the site key and the action,
// and how the UI texts are escaped.
#include "app/session/captcha_page.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/start/markup.h"

namespace vantrel_app {
namespace {

size_t occurrences(const std::string& text, const std::string& piece) {
  size_t n = 0;
  for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
  return n;
}

CaptchaTexts captchaPageTexts() {
  CaptchaTexts t;
  t.title = "Check";
  t.hint = "Tick the box";
  t.cancel = "Cancel";
  t.consent = "Protected by reCAPTCHA: {privacy} and {terms}.";
  t.privacy = "Privacy";
  t.terms = "Terms";
  return t;
}

TEST(CaptchaMarkup, EscapesTheFourMarkupCharacters) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"a<b>c", "a&lt;b&gt;c"},
      {"\"q\" & 'a'", "&quot;q&quot; &amp; 'a'"},
      {"&amp;", "&amp;amp;"},
      {"\xc3\xa9t\xc3\xa9", "\xc3\xa9t\xc3\xa9"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(escapeMarkup(c.in), c.out) << c.in;
}

TEST(CaptchaPageBuild, PartsByVersionAndAction) {
  const std::string dialog =
      "<div class=\"qox-recaptcha-v2\" role=\"dialog\" aria-modal=\"true\" aria-label=\"Check\">";
  const std::string hint = "<p>Tick the box</p>";
  const std::string widget = "<div class=\"qox-recaptcha-v2__widget\" id=\"c\"></div>";
  const std::string v2Script =
      "<script src=\"https://www.google.com/recaptcha/api.js?onload=ready&render=explicit\" async "
      "defer></script>";
  const std::string v3Script = "<script src=\"https://www.google.com/recaptcha/api.js?render=KEY\"></script>";
  struct Case {
    const char* name;
    const char* action;
    int version;
    bool dialog, hint, widget, v2;
  } cases[] = {
      {"version 2", "buy", 2, true, true, true, true},
      {"version 3 login", "login", 3, false, false, false, false},
      {"version 3 register", "register", 3, true, false, false, false},
      {"version 3 Register is another action", "Register", 3, false, false, false, false},
      {"version 1 is version 3", "login", 1, false, false, false, false},
      {"version 0 is version 3", "register", 0, true, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string page = CaptchaPage::build("KEY", c.action, c.version, captchaPageTexts());
    EXPECT_EQ(page.rfind("<!DOCTYPE html><html><head><meta name=\"viewport\" "
                         "content=\"width=device-width,initial-scale=1\"><style>.grecaptcha-badge{",
                         0),
              0u);
    EXPECT_NE(page.find("</style></head><body>"), std::string::npos);
    EXPECT_EQ(page.substr(page.size() - 14), "</body></html>");
    EXPECT_EQ(page.find(dialog) != std::string::npos, c.dialog);
    EXPECT_EQ(page.find(hint) != std::string::npos, c.hint);
    EXPECT_EQ(page.find(widget) != std::string::npos, c.widget);
    EXPECT_EQ(page.find(v2Script) != std::string::npos, c.v2);
    EXPECT_EQ(page.find(v3Script) != std::string::npos, !c.v2);
    if (c.dialog) {
      EXPECT_NE(page.find("<h2>Check</h2>"), std::string::npos);
      EXPECT_NE(page.find("<div class=\"qox-recaptcha-v2__actions\"><button type=\"button\" "
                          "onclick=\"VantrelCaptcha.onError('cancelled')\">Cancel</button></div>"
                          "<p class=\"qox-recaptcha-attribution\">" +
                          CaptchaPage::consentLine(captchaPageTexts()) + "</p></div></div>"),
                std::string::npos);
    }
    if (c.v2) {
      EXPECT_NE(
          page.find("setTimeout(function(){if(!window.grecaptcha||typeof grecaptcha.render!=='function')"
                    "VantrelCaptcha.onError('load_timeout')},15000);function ready(){grecaptcha.render('c',"
                    "{sitekey:'KEY',size:"),
          std::string::npos);
      EXPECT_NE(
          page.find("'error-callback':function(){VantrelCaptcha.onError('CAPTCHA_V2_ERROR')}})}</script>"),
          std::string::npos);
    } else {
      EXPECT_NE(
          page.find("<script>var tm=setTimeout(function(){VantrelCaptcha.onError('load_timeout')},20000);"
                    "grecaptcha.ready(function(){grecaptcha.execute('KEY',{action:'" +
                    std::string(c.action) +
                    "'}).then(function(t){clearTimeout(tm);VantrelCaptcha.onToken(t)},"
                    "function(e){clearTimeout(tm);VantrelCaptcha.onError(String(e))})});</script>"),
          std::string::npos);
    }
  }
}

// Only key characters of the site key and the action reach the scripts:
// nothing in them can close a script string or the script element.
TEST(CaptchaPageBuild, KeyAndActionKeepOnlyKeyCharacters) {
  const std::string key = "6Lc 'k\"</script><script>alert(1)//-_" + std::string(150, 'x');
  for (int version : {2, 3}) {
    const std::string page = CaptchaPage::build(key, "re'gis ter", version, {});
    EXPECT_EQ(occurrences(page, "<script"), 2u) << version;
    EXPECT_EQ(page.find("alert(1)"), std::string::npos);
    const std::string filtered = "6Lckscriptscriptalert1-_" + std::string(150, 'x');  // no length limit
    EXPECT_NE(page.find("'" + filtered + "'"), std::string::npos) << version;
  }
  // The filtered action is "register": the registration dialog shows.
  EXPECT_NE(CaptchaPage::build("K", "re'gis ter", 3, {}).find("role=\"dialog\""), std::string::npos);
}

TEST(CaptchaPageBuild, UiTextsAreEscaped) {
  CaptchaTexts t;
  t.title = "<b>\"Are you human?\"";
  t.hint = "1 < 2 & 3";
  t.cancel = "<x>";
  for (int version : {2, 3}) {
    const std::string page = CaptchaPage::build("K", "register", version, t);
    EXPECT_EQ(occurrences(page, "&lt;b&gt;&quot;Are you human?&quot;"), 2u) << version;  // heading and label
    EXPECT_NE(page.find(">&lt;x&gt;</button>"), std::string::npos);
    EXPECT_EQ(page.find("<b>"), std::string::npos);
  }
  EXPECT_NE(CaptchaPage::build("K", "buy", 2, t).find("<p>1 &lt; 2 &amp; 3</p>"), std::string::npos);

  // Empty texts: the version 2 dialog is still there, with an empty heading
  // and an unlabelled cancel button.
  const std::string empty = CaptchaPage::build("K", "buy", 2, {});
  EXPECT_NE(empty.find("aria-label=\"\"><div class=\"qox-recaptcha-v2__panel\"><h2></h2><p></p>"),
            std::string::npos);
  EXPECT_NE(empty.find("onclick=\"VantrelCaptcha.onError('cancelled')\"></button>"), std::string::npos);
  EXPECT_NE(empty.find("<p class=\"qox-recaptcha-attribution\"></p>"), std::string::npos);
}

TEST(CaptchaPageConsent, SpansAndLinks) {
  const std::string privacy =
      "<a href=\"https://policies.google.com/privacy\" target=\"_blank\" rel=\"noopener "
      "noreferrer\">P&amp;P</a>";
  const std::string terms =
      "<a href=\"https://policies.google.com/terms\" target=\"_blank\" rel=\"noopener noreferrer\">T</a>";
  struct Case {
    const char* consent;
    std::string line;
  } cases[] = {
      {"{terms}", terms},
      {"Read {privacy} and {terms}", "<span>Read </span>" + privacy + "<span> and </span>" + terms},
      {"{privacy}{terms}", privacy + terms},
      {"No links <here>", "<span>No links &lt;here&gt;</span>"},
      {"{terms} then {privacy}.", terms + "<span> then </span>" + privacy + "<span>.</span>"},
      {"{priv{terms}acy}", "<span>{priv</span>" + terms + "<span>acy}</span>"},
      {"", ""},
  };
  for (const auto& c : cases) {
    CaptchaTexts t;
    t.consent = c.consent;
    t.privacy = "P&P";
    t.terms = "T";
    EXPECT_EQ(CaptchaPage::consentLine(t), c.line) << c.consent;
  }
}

}  // namespace
}  // namespace vantrel_app
