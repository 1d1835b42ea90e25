// The pre-game screens through the UI facade of a started UI: the screen
// layer is the facade's page, its clicks reach the screen-action queue, the
// HUD hides under a page, the desktop layout prefers its own page files and
// the text input installed later reaches the layer.
#include "rml/context.h"
#include "scripted_keyboard.h"
#include "ui_system_fixture.h"

namespace vantrel::ui::test {
namespace {

constexpr const char* kScreenWiringTitle = R"(<rml><head><style>
body { width: 100%; height: 100%; }
#go { position: absolute; left: 100px; top: 100px; width: 200px; height: 60px; }
#msg { position: absolute; left: 0px; top: 300px; width: 300px; height: 40px; }
</style></head><body id="root">
<div id="go" data-action="login" data-arg="7"><span>Go</span></div>
<div id="msg">start</div>
</body></rml>)";

class ScreenWiringTest : public UiFolderTest {
 protected:
  void SetUp() override {
    UiFolderTest::SetUp();
    copyFonts();
    data.write("ui/screens/wtitle.rml", kScreenWiringTitle);
  }
  rml::Element* screenElement(UiSystem& ui, const char* id) {
    rml::Document* document = ui.impl().screenLayer.document();
    return document ? document->GetElementById(id) : nullptr;
  }
  void clickAt(UiSystem& ui, float x, float y) {
    rml::Context* context = ui.impl().context;
    context->ProcessMouseMove(int(x), int(y), 0);
    context->ProcessMouseButtonDown(0, 0);
    context->ProcessMouseButtonUp(0, 0);
  }
};

TEST_F(ScreenWiringTest, PagesShowOverTheHudAndTheirClicksQueueActions) {
  UiSystem ui;
  EXPECT_FALSE(ui.showScreen("wtitle"));  // the UI does not run yet
  EXPECT_EQ(ui.currentScreen(), "");
  ASSERT_TRUE(start(ui));
  rml::Document* hud = ui.impl().hudDocument;
  ASSERT_NE(hud, nullptr);
  ASSERT_TRUE(hud->IsShown());

  ASSERT_TRUE(ui.showScreen("wtitle"));
  EXPECT_EQ(ui.currentScreen(), "wtitle");
  EXPECT_FALSE(hud->IsShown());
  rml::Element* msg = screenElement(ui, "msg");
  ASSERT_NE(msg, nullptr);
  ui.screenSetText("msg", "a < b");
  EXPECT_EQ(msg->GetInnerRML(), "a &lt; b");
  ui.screenSetVisible("msg", false);
  EXPECT_TRUE(msg->IsClassSet("hidden"));
  ui.screenSetClass("msg", "warn", true);
  EXPECT_TRUE(msg->IsClassSet("warn"));
  ui.screenSetRml("msg", "<b>x</b>");
  EXPECT_EQ(msg->GetInnerRML(), "<b>x</b>");
  ui.screenSetAttribute("go", "data-arg", "8");

  // A click on the child of the action element reaches the queue once.
  ui.update(0.016f);
  float w = 0, h = 0;
  EXPECT_TRUE(ui.screenElementSize("go", w, h));
  EXPECT_FLOAT_EQ(w, 200 / ui.impl().context->GetDensityIndependentPixelRatio());
  EXPECT_FALSE(ui.screenElementSize("nothere", w, h));
  clickAt(ui, 150, 120);
  std::string action, arg;
  ASSERT_TRUE(ui.zuvScreenAction(action, arg));
  EXPECT_EQ(action, "login");
  EXPECT_EQ(arg, "8");
  EXPECT_FALSE(ui.zuvScreenAction(action, arg));
  EXPECT_EQ(ui.impl().screenLayer.interactionSerial(), 1);

  // A missing page leaves no page and the HUD as it was; the empty name
  // returns to the HUD.
  EXPECT_FALSE(ui.showScreen("nosuchpage"));
  EXPECT_EQ(ui.currentScreen(), "");
  EXPECT_FALSE(hud->IsShown());
  EXPECT_TRUE(ui.showScreen(""));
  EXPECT_TRUE(hud->IsShown());

  // Showing the cached page again reuses its document; hideScreen shows the HUD.
  rml::Document* first = ui.impl().screenLayer.document();
  EXPECT_EQ(first, nullptr);
  ASSERT_TRUE(ui.showScreen("wtitle"));
  EXPECT_EQ(screenElement(ui, "msg"), msg);
  ui.hideScreen();
  EXPECT_TRUE(hud->IsShown());
  EXPECT_EQ(ui.currentScreen(), "");
  ui.shutdown();
  EXPECT_EQ(ui.impl().screenLayer.config().context, nullptr);
}

TEST_F(ScreenWiringTest, UnloadingHiddenPagesKeepsTheShownOne) {
  data.write("ui/screens/wother.rml", "<rml><body><div id=\"o\">o</div></body></rml>");
  UiSystem ui;
  ASSERT_TRUE(start(ui));
  ASSERT_TRUE(ui.showScreen("wother"));
  ASSERT_TRUE(ui.showScreen("wtitle"));
  rml::Context* context = ui.impl().context;
  const int before = context->GetNumDocuments();
  ui.unloadHiddenScreens();
  ui.update(0.016f);
  EXPECT_EQ(context->GetNumDocuments(), before - 1);
  EXPECT_NE(screenElement(ui, "msg"), nullptr);
  ui.shutdown();
}

TEST_F(ScreenWiringTest, DesktopLayoutPrefersItsOwnPageFiles) {
  data.write("ui/pc/hud/scr_wtitle.rml", "<rml><body><div id=\"pcmark\">pc</div></body></rml>");
  data.write("ui/screens/wplain.rml", "<rml><body><div id=\"plain\">p</div></body></rml>");
  UiSystem ui;
  ui.setPcMode(true);
  ASSERT_TRUE(start(ui));
  EXPECT_TRUE(ui.impl().screenLayer.config().pointerSelection);
  ASSERT_TRUE(ui.showScreen("wtitle"));
  EXPECT_NE(screenElement(ui, "pcmark"), nullptr);
  EXPECT_EQ(screenElement(ui, "msg"), nullptr);
  ASSERT_TRUE(ui.showScreen("wplain"));  // no desktop file: the common page
  EXPECT_NE(screenElement(ui, "plain"), nullptr);
  ui.shutdown();

  UiSystem touch;
  ASSERT_TRUE(start(touch));
  EXPECT_FALSE(touch.impl().screenLayer.config().pointerSelection);
  ASSERT_TRUE(touch.showScreen("wtitle"));
  EXPECT_NE(screenElement(touch, "msg"), nullptr);
  touch.shutdown();
}

TEST_F(ScreenWiringTest, TheInstalledTextInputReachesTheLayer) {
  UiSystem ui;
  ASSERT_TRUE(start(ui));
  EXPECT_EQ(ui.impl().screenLayer.config().textInput, nullptr);
  ScriptedKeyboard input;
  ui.setTextInput(&input);
  EXPECT_EQ(ui.impl().screenLayer.config().textInput, ui.textInput());
  EXPECT_NE(ui.textInput(), nullptr);
  ui.setTextInput(nullptr);
  EXPECT_EQ(ui.impl().screenLayer.config().textInput, nullptr);
  ui.shutdown();
}

TEST_F(ScreenWiringTest, FieldsTypeAndSubmitThroughTheFrameUpdate) {
  data.write("ui/screens/wlogin.rml",
             "<rml><body><div data-field='acc' data-max='12' data-next='pw'/>"
             "<div data-field='pw' data-mode='1' data-secret='' data-submit='login'/></body></rml>");
  UiSystem ui;
  ASSERT_TRUE(start(ui));
  ScriptedKeyboard keyboard;
  ui.setTextInput(&keyboard);
  ASSERT_TRUE(ui.showScreen("wlogin"));
  ui.screenSetFieldText("acc", "old");
  ui.focusScreenField("acc");
  EXPECT_EQ(keyboard.shownText, "old");
  EXPECT_EQ(keyboard.shownMaxLength, 12);
  keyboard.queueEvent(TextInputEvent::Changed, "abcdefghijklm", 13);
  keyboard.queueEvent(TextInputEvent::Submit, "abcdefghijkl");
  ui.update(0.016f);
  EXPECT_EQ(ui.screenFieldText("acc"), "abcdefghijkl");
  EXPECT_EQ(keyboard.shownKind, 1);  // the password field took the keyboard
  keyboard.queueEvent(TextInputEvent::Submit, "secret");
  ui.update(0.016f);
  std::string action, arg = "x";
  ASSERT_TRUE(ui.zuvScreenAction(action, arg));
  EXPECT_EQ(action, "login");
  EXPECT_EQ(arg, "");
  EXPECT_EQ(ui.screenFieldText("pw"), "secret");
  ui.setTextInput(nullptr);
  ui.shutdown();
}

}  // namespace
}  // namespace vantrel::ui::test
