// The screens' text fields over a real UI context and a scripted text input:
// the markup bound into field boxes, drawing (bullets, placeholder, selection,
// caret), focus hand-over to the text input, the length limit, submit and Tab
// moves, press counting, mouse drag selection and the caret blink.
#include <string>
#include <utility>
#include <vector>

#include "rml/context.h"
#include "scripted_keyboard.h"
#include "ui/src/framework/screen_layer.h"
#include "ui_system_fixture.h"

namespace vantrel::ui::test {
namespace {

constexpr const char* kFieldScreenRml =
    "<rml><head><style>body { width: 100%; height: 100%; font-family: 'Liberation Sans'; font-size: 20px; }"
    " .hidden { display: none; } .fld { display: block; width: 300px; height: 30px; }"
    " .txt { overflow: hidden; white-space: nowrap; } .caretw { display: inline-block; width: 2px; }"
    "</style></head><body>"
    "<div class='fld' id='acc' data-field='account' data-mode='2' data-max='12' data-hint='k.account'"
    " data-next='password'/>"
    "<div class='fld' id='pw' data-field='password' data-mode='1' data-secret='' data-next='repeat'"
    " data-submit='login'/>"
    "<div id='repeatbox' class='hidden'><div class='fld' data-field='repeat' data-secret=''/></div>"
    "<div class='fld' data-field='code' data-max='zz'/>"
    "</body></rml>";

class ScreenTextFieldTest : public UiFolderTest {
 protected:
  void SetUp() override {
    UiFolderTest::SetUp();
    copyFonts();
    writeStrings("strings/fields.vst", {{"k.account", "Account"}});
    ASSERT_TRUE(texts.load(uiDir() + "/strings/fields.vst"));
    data.write("ui/hud/hud.rml", "<rml><head></head><body></body></rml>");
    data.write("ui/screens/fields.rml", kFieldScreenRml);
    useDiskFiles(ui);
    ASSERT_TRUE(start(ui));
    context = ui.impl().context;
    context->SetDensityIndependentPixelRatio(1);
    ScreenLayerConfig config;
    config.context = context;
    config.texts = &texts;
    config.textInput = &keyboard;
    config.onAction = [this](const std::string& a, const std::string& b) { actions.emplace_back(a, b); };
    layer.configure(config);
    ASSERT_TRUE(layer.show("fields"));
    context->Update();
  }
  void TearDown() override {
    layer.reset();
    ui.shutdown();
    UiFolderTest::TearDown();
  }
  std::string part(const std::string& field, const char* selector) {
    rml::Element* e = layer.fieldElement(field)->QuerySelector(selector);
    return e ? e->GetInnerRML() : std::string("(none)");
  }
  rml::Colour caretColour(const std::string& field) {
    const rml::PropertyValue* v =
        layer.fieldElement(field)->QuerySelector(".caretw")->GetLocalProperty("background-color");
    return v ? v->colour : rml::Colour{1, 2, 3, 4};
  }
  // A context point at the left edge (before everything) or far right (after
  // everything) of the field's text.
  float leftOf(const std::string& field) {
    return layer.fieldElement(field)->QuerySelector(".t0")->GetAbsoluteOffset(rml::BoxArea::Content).x;
  }
  float middleY(const std::string& field) {
    rml::Element* box = layer.fieldElement(field);
    return box->GetAbsoluteOffset(rml::BoxArea::Border).y + 10;
  }

  game::StringTable texts;
  ScriptedKeyboard keyboard;
  UiSystem ui;
  rml::Context* context = nullptr;
  ScreenLayer layer;
  std::vector<std::pair<std::string, std::string>> actions;
};

TEST_F(ScreenTextFieldTest, BindsDrawsAndHandsTheFieldToTheTextInput) {
  // Every box holds the field's parts; the empty account field shows its hint.
  rml::Element* box = layer.fieldElement("account");
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->GetInnerRML().find("data-field"), std::string::npos);
  for (const char* selector : {".ph", ".txt", ".t0", ".caretw", ".tsel", ".t1"})
    EXPECT_NE(box->QuerySelector(selector), nullptr) << selector;
  EXPECT_EQ(part("account", ".ph"), "Account");
  EXPECT_EQ(layer.fieldText("nosuch"), "");
  EXPECT_EQ(layer.fieldElement("nosuch"), nullptr);

  // Focus: kind, length and whether a next field follows, then the text and hint.
  layer.focusField("account");
  EXPECT_EQ(keyboard.shownKind, 2);
  EXPECT_EQ(keyboard.shownMaxLength, 12);
  EXPECT_EQ(keyboard.shownHint, "Account");
  EXPECT_TRUE(box->IsClassSet("focus"));
  EXPECT_EQ(layer.keepVisibleFrames(), 45);

  // Typing replaces the text; the placeholder goes; a selection is drawn in
  // .tsel and hides the caret.
  keyboard.queueEvent(TextInputEvent::Changed, "hello", 4, false, 1);
  layer.update(100);
  EXPECT_EQ(layer.fieldText("account"), "hello");
  EXPECT_EQ(part("account", ".ph"), "");
  EXPECT_EQ(part("account", ".t0") + "|" + part("account", ".tsel") + "|" + part("account", ".t1"),
            "h|ell|o");
  EXPECT_EQ(caretColour("account"), (rml::Colour{0, 0, 0, 0}));

  // A secret field draws bullets; leaving the account field draws no selection.
  layer.setFieldText("password", "abc");
  layer.focusField("password");
  EXPECT_FALSE(box->IsClassSet("focus"));
  EXPECT_EQ(part("account", ".t0") + "|" + part("account", ".tsel"), "hell|");
  EXPECT_EQ(part("password", ".t0"), "\u2022\u2022\u2022");
  EXPECT_EQ(keyboard.shownKind, 1);
  EXPECT_EQ(keyboard.shownText, "abc");
  EXPECT_EQ(keyboard.shownMaxLength, 0);

  // The keyboard closed by the user ends editing.
  const int hides = keyboard.hides;
  keyboard.queueEvent(TextInputEvent::Closed, "");
  layer.update(200);
  EXPECT_EQ(layer.focusedField(), "");
  EXPECT_EQ(keyboard.hides, hides + 1);
}

TEST_F(ScreenTextFieldTest, LengthLimitCutsByCodePointsAndTellsTheTextInput) {
  struct LimitCase {
    const char* field;
    std::string typed;
    int caret;
    std::string kept;
    int keptCaret;
  } cases[] = {
      {"account", "abcdefghijklm", 13, "abcdefghijkl", 12},  // the 13th character goes
      {"account", "\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9", 2,
       "\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9",
       2},                                                 // code points, not bytes
      {"code", "abcdefghijklm", 13, "abcdefghijklm", 13},  // "zz" is no limit
  };
  for (const LimitCase& c : cases) {
    SCOPED_TRACE(c.typed);
    keyboard.setTexts.clear();
    layer.focusField(c.field);
    keyboard.queueEvent(TextInputEvent::Changed, c.typed, c.caret, false, 0);
    layer.update(100);
    ASSERT_NE(layer.field(c.field), nullptr);
    EXPECT_EQ(layer.fieldText(c.field), c.kept);
    EXPECT_EQ(layer.field(c.field)->caret, c.keptCaret);
    const bool cut = c.kept != c.typed;
    EXPECT_EQ(layer.field(c.field)->anchor, cut ? -1 : 0);
    EXPECT_EQ(keyboard.setTexts, cut ? std::vector<std::string>{c.kept} : std::vector<std::string>{});
  }
}

TEST_F(ScreenTextFieldTest, SubmitMovesOnOrSendsTheActionAndTabsWrap) {
  // Submit in the account field moves to the visible password field.
  layer.focusField("account");
  keyboard.queueEvent(TextInputEvent::Submit, "ann");
  layer.update(100);
  EXPECT_EQ(layer.focusedField(), "password");
  EXPECT_TRUE(actions.empty());
  // The repeat field is hidden: the password's submit sends "login".
  keyboard.queueEvent(TextInputEvent::Submit, "pw");
  keyboard.queueEvent(TextInputEvent::Changed, "ignored");  // polling stops at the submit
  layer.update(200);
  EXPECT_EQ(layer.focusedField(), "");
  EXPECT_EQ(actions, (std::vector<std::pair<std::string, std::string>>{{"login", ""}}));
  EXPECT_EQ(layer.fieldText("password"), "pw");
  // Shown, the repeat field takes over instead.
  keyboard.queue.clear();
  rml::Element* repeatBox = layer.document()->GetElementById("repeatbox");
  repeatBox->SetClass("hidden", false);
  context->Update();
  layer.focusField("password");
  keyboard.queueEvent(TextInputEvent::Submit, "pw");
  layer.update(300);
  EXPECT_EQ(layer.focusedField(), "repeat");
  EXPECT_EQ(actions.size(), 1u);

  // Tabs over the visible fields: account, password, code (repeat hidden again).
  repeatBox->SetClass("hidden", true);
  context->Update();
  struct TabCase {
    const char* from;
    int tabs;  // Shift+Tab arrives as two
    const char* to;
  } cases[] = {
      {"code", 1, "account"}, {"account", 2, "code"}, {"account", 1, "password"}, {"password", 1, "code"}};
  for (const TabCase& c : cases) {
    layer.focusField(c.from);
    for (int i = 0; i < c.tabs; ++i) keyboard.queueEvent(TextInputEvent::Changed, "", 0, true);
    layer.update(400);
    EXPECT_EQ(layer.focusedField(), c.to) << c.from << " " << c.tabs;
  }
}

TEST_F(ScreenTextFieldTest, PressesCountToThreeWithinTimeAndSlop) {
  layer.setFieldText("account", "foo bar");
  const float x = leftOf("account") - 50;     // before the text: index 0
  const float far = leftOf("account") + 280;  // after the text: index n
  const float y = middleY("account");
  struct PressCase {
    const char* title;
    double at;
    float x;
    std::pair<int, int> selection;  // anchor, caret
  } cases[] = {
      {"first press: caret", 1000, x, {0, 0}},
      {"second: the word", 1300, x, {0, 3}},
      {"third: everything", 1600, x + 8, {0, 7}},
      {"fourth: the caret again", 1700, x, {0, 0}},
      {"9 dp away: a first press", 1800, x + 9, {0, 0}},
      {"600 ms later: a first press", 2400, x + 9, {0, 0}},
      {"after the text: the caret at the end", 3000, far, {7, 7}},
      {"second after the text: the last word", 3100, far - 1, {4, 7}},
  };
  for (const PressCase& c : cases) {
    SCOPED_TRACE(c.title);
    layer.update(c.at);
    const int serial = layer.interactionSerial();
    layer.focusFieldAt("account", c.x, y);
    EXPECT_EQ(layer.interactionSerial(), serial + 1);
    EXPECT_EQ(layer.focusedField(), "account");
    const ScreenField* f = layer.field("account");
    EXPECT_EQ(std::make_pair(f->anchor, f->caret), c.selection);
    EXPECT_EQ(keyboard.selections.back(), c.selection);
  }

  // A double press on a secret field selects all of it.
  layer.setFieldText("password", "abc");
  layer.update(5000);
  layer.focusFieldAt("password", leftOf("password") - 50, middleY("password"));
  layer.focusFieldAt("password", leftOf("password") - 50, middleY("password"));
  EXPECT_EQ(std::make_pair(layer.field("password")->anchor, layer.field("password")->caret),
            std::make_pair(0, 3));
}

TEST_F(ScreenTextFieldTest, CaretBlinksAndFollowsTheEnd) {
  layer.setFieldText("code", std::string(30, 'w'));
  layer.focusField("code");
  struct BlinkCase {
    double at;
    bool on;
  } cases[] = {{1000, true}, {1599, true}, {1600, false}, {1999, false}, {2000, true}};
  for (const BlinkCase& c : cases) {
    layer.update(c.at);
    EXPECT_EQ(layer.caretOn(), c.on) << c.at;
    EXPECT_EQ(caretColour("code"), c.on ? (rml::Colour{0xff, 0xd9, 0x78, 0xff}) : (rml::Colour{0, 0, 0, 0}))
        << c.at;
  }
  // Thirty wide letters overflow the 300 px box: with the caret at the end
  // the text scrolls as far as it goes, with the caret at the start back to 0.
  context->Update();
  layer.update(3000);
  context->Update();
  rml::Element* textBox = layer.fieldElement("code")->QuerySelector(".txt");
  ASSERT_GT(textBox->GetScrollWidth(), textBox->GetClientWidth() + 100);
  EXPECT_NEAR(textBox->GetScrollLeft(), textBox->GetScrollWidth() - textBox->GetClientWidth(), 0.5f);
  keyboard.queueEvent(TextInputEvent::Changed, std::string(30, 'w'), 0);
  layer.update(3100);
  context->Update();
  layer.update(3200);
  EXPECT_EQ(textBox->GetScrollLeft(), 0.0f);
}

TEST_F(ScreenTextFieldTest, MouseDragSelectsInTheFocusedFieldOnly) {
  ScreenLayerConfig config = layer.config();
  config.pointerSelection = true;
  layer.configure(config);
  layer.setFieldText("account", "foo bar");
  rml::Element* box = layer.fieldElement("account");
  const float y = middleY("account");
  const float left = leftOf("account") - 50, right = leftOf("account") + 280;
  auto send = [&](const char* type, float x) {
    rml::EventParameters p{{"mouse_x", rml::formatTyped(x)}, {"mouse_y", rml::formatTyped(y)}};
    box->QuerySelector(".t0")->DispatchEvent(type, p, true);
  };
  // Not focused yet: a drag selects nothing, its click places the caret.
  layer.update(1000);
  send("mousedown", left);
  send("mousemove", right);
  send("mouseup", right);
  send("click", right);
  EXPECT_EQ(std::make_pair(layer.field("account")->anchor, layer.field("account")->caret),
            std::make_pair(7, 7));
  // Focused: the drag selects and the click that follows keeps it.
  layer.update(3000);
  send("mousedown", left);
  send("mousemove", right);
  EXPECT_EQ(keyboard.selections.back(), std::make_pair(0, 7));
  send("mouseup", right);
  send("click", right);
  EXPECT_EQ(std::make_pair(layer.field("account")->anchor, layer.field("account")->caret),
            std::make_pair(0, 7));
  EXPECT_EQ(part("account", ".tsel"), "foo bar");
}

}  // namespace
}  // namespace vantrel::ui::test
