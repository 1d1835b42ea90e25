// The pre-game screen layer over a real UI context: showing and caching
// screen documents, clicks and long presses turned into actions, the text
// memo, wheel scrolling and the fitting of the root, panel and dialogs.
#include "ui/src/framework/screen_layer.h"

#include <string>
#include <utility>
#include <vector>

#include "rml/context.h"
#include "ui_system_fixture.h"

namespace vantrel::ui::test {
namespace {

class ScreenLayerTest : public UiFolderTest {
 protected:
  void SetUp() override {
    UiFolderTest::SetUp();
    copyFonts();
    data.write("ui/hud/hud.rml", "<rml><head></head><body></body></rml>");
    data.write("ui/screens/title.rml",
               "<rml><head><style>body { width: 100%; height: 100%; } .hidden { display: none; }"
               " .scroll { overflow: auto; }</style></head><body>"
               "<div id='go' data-action='login' data-arg='7' style='width: 100px; height: 40px'>"
               "<span id='golabel'>Go</span></div>"
               "<div data-field='account'><div id='fieldchild' data-action='never' style='height: 20px'/>"
               "<div id='inner' data-action='inside' data-arg='x' style='height: 20px'><span "
               "id='innerchild'>i</span>"
               "</div></div>"
               "<div id='both' data-field='pw' data-action='never' style='height: 20px'/>"
               "<div id='hold' data-long='hold' data-arg='2' style='height: 20px'><span "
               "id='holdchild'>h</span></div>"
               "<div id='fits' class='scroll' style='height: 100px'><div style='height: 20px'/></div>"
               "<div id='label' data-i18n='k.hello'/>"
               "</body></rml>");
    useDiskFiles(ui);
    ASSERT_TRUE(start(ui));
    context = ui.impl().context;
    ScreenLayerConfig config;
    config.context = context;
    config.onAction = [this](const std::string& a, const std::string& b) { actions.emplace_back(a, b); };
    config.setHudVisible = [this](bool visible) { hudVisible.push_back(visible); };
    layer.configure(config);
  }
  void TearDown() override {
    layer.reset();
    ui.shutdown();
    UiFolderTest::TearDown();
  }
  rml::Element* byId(const char* id) { return layer.document()->GetElementById(id); }
  void pointer(const char* type, const char* id, float x = 0, float y = 0) {
    rml::EventParameters p{{"mouse_x", rml::formatTyped(x)}, {"mouse_y", rml::formatTyped(y)}};
    byId(id)->DispatchEvent(type, p, true);
  }

  UiSystem ui;
  rml::Context* context = nullptr;
  ScreenLayer layer;
  std::vector<std::pair<std::string, std::string>> actions;
  std::vector<bool> hudVisible;
};

TEST_F(ScreenLayerTest, ShowsCachesAndHidesScreens) {
  const int documentsBefore = context->GetNumDocuments();
  ASSERT_TRUE(layer.show("title"));
  ASSERT_TRUE(layer.show("title"));  // the same screen again: nothing reloaded
  EXPECT_EQ(context->GetNumDocuments(), documentsBefore + 1);
  EXPECT_EQ(layer.currentName(), "title");
  EXPECT_EQ(hudVisible, std::vector<bool>{false});

  EXPECT_FALSE(layer.show("missing"));
  EXPECT_EQ(layer.currentName(), "");
  EXPECT_EQ(layer.document(), nullptr);
  EXPECT_TRUE(layer.show(""));
  EXPECT_EQ(hudVisible.back(), true);

  // Shown again from the cache, then unloaded once hidden.
  ASSERT_TRUE(layer.show("title"));
  EXPECT_EQ(context->GetNumDocuments(), documentsBefore + 1);
  layer.hide();
  layer.unloadHiddenDocuments();
  context->Update();
  EXPECT_EQ(context->GetNumDocuments(), documentsBefore);
}

TEST_F(ScreenLayerTest, ClicksBecomeActionsAndFieldsWin) {
  ASSERT_TRUE(layer.show("title"));
  // Showing fills every field box with the field's own parts; markup put
  // into the box afterwards still routes by the nearest attribute.
  ASSERT_EQ(byId("fieldchild"), nullptr);
  ASSERT_NE(layer.fieldElement("account")->QuerySelector(".t0"), nullptr);
  layer.fieldElement("account")->SetInnerRML(
      "<div id='fieldchild' data-action='never' style='height: 20px'/>"
      "<div id='inner' data-action='inside' data-arg='x' style='height: 20px'><span "
      "id='innerchild'>i</span></div>");
  struct ClickCase {
    const char* id;
    std::vector<std::pair<std::string, std::string>> expect;
    const char* focused;  // the field being edited afterwards
  };
  const ClickCase cases[] = {
      {"golabel", {{"login", "7"}}, ""},      // a child of the action element
      {"fieldchild", {{"never", ""}}, ""},    // its own data-action is nearer than the field
      {"innerchild", {{"inside", "x"}}, ""},  // an action inside a field box
      {"both", {}, "pw"},                     // a field wins over an action on one element
  };
  for (const ClickCase& c : cases) {
    actions.clear();
    const int serial = layer.interactionSerial();
    pointer("click", c.id);
    EXPECT_EQ(actions, c.expect) << c.id;
    // Every action and every field focused by a press counts.
    EXPECT_EQ(layer.interactionSerial(), serial + 1) << c.id;
    EXPECT_EQ(layer.focusedField(), c.focused) << c.id;
  }

  std::string action, arg, id;
  EXPECT_TRUE(screenActionAt(byId("golabel"), action, arg, id));
  EXPECT_EQ(action + "|" + arg + "|" + id, "login|7|go");
  EXPECT_FALSE(
      screenActionAt(byId("holdchild"), action, arg, id));  // long-press elements are the layer's own
  EXPECT_FALSE(screenActionAt(byId("both"), action, arg, id));
  EXPECT_FALSE(screenActionAt(nullptr, action, arg, id));
  EXPECT_EQ(screenFieldAt(byId("innerchild")), "account");
  EXPECT_EQ(screenFieldAt(byId("go")), "");
  EXPECT_EQ(attributeText(byId("go"), "data-arg"), "7");
  EXPECT_EQ(attributeText(nullptr, "data-arg"), "");
}

TEST_F(ScreenLayerTest, LongPressFiresOnceAndSwallowsItsClick) {
  context->SetDensityIndependentPixelRatio(2);
  ASSERT_TRUE(layer.show("title"));
  layer.update(1000);
  pointer("mousedown", "holdchild", 281.2f, 186.4f);  // 140.6, 93.2 dp
  layer.update(1549);
  EXPECT_TRUE(actions.empty());
  layer.update(1550);
  ASSERT_EQ(actions.size(), 1u);
  EXPECT_EQ(actions[0], (std::pair<std::string, std::string>{"hold", "2:140,93"}));
  layer.update(3000);  // fires once
  pointer("mouseup", "holdchild");
  pointer("click", "holdchild");  // the click of the long press is swallowed
  EXPECT_EQ(actions.size(), 1u);

  // The slop: exactly 12 dp keeps the candidate, 12.1 dp drops it.
  struct SlopCase {
    float moveDp;
    size_t fired;
  };
  for (const SlopCase& c : {SlopCase{12.0f, 1}, SlopCase{12.1f, 0}}) {
    actions.clear();
    layer.update(5000);
    pointer("mousedown", "holdchild", 0, 0);
    pointer("mousemove", "holdchild", c.moveDp * 2, 0);
    layer.update(6000);
    EXPECT_EQ(actions.size(), c.fired) << c.moveDp;
    pointer("mouseup", "holdchild");
    pointer("click", "holdchild");  // swallowed after a fired press; a plain click otherwise (no action here)
  }
}

TEST_F(ScreenLayerTest, TextMemoVisibilityAndScrolling) {
  ASSERT_TRUE(layer.show("title"));
  layer.setText("label", "A<B");
  rml::Element* first = byId("label")->GetFirstChild();
  ASSERT_NE(first, nullptr);
  layer.setText("label", "A<B");  // the same text: the document is not touched
  EXPECT_EQ(byId("label")->GetFirstChild(), first);
  layer.relocalize();  // no string table: nothing translated, the memo is gone
  layer.setText("label", "A<B");
  EXPECT_NE(byId("label")->GetFirstChild(), first);
  EXPECT_NE(byId("label")->GetInnerRML().find("&lt;"), std::string::npos);

  layer.setVisible("go", false);
  EXPECT_TRUE(byId("go")->IsClassSet("hidden"));
  layer.setVisible("go", true);
  EXPECT_FALSE(byId("go")->IsClassSet("hidden"));
  layer.setProperty("nosuch", "width", "1px");  // unknown ids do nothing

  context->Update();
  const rml::Vector2f at = byId("fits")->GetAbsoluteOffset(rml::BoxArea::Border);
  EXPECT_FALSE(layer.scrollAt(1, at.x + 5, at.y + 5));  // its content fits
}

TEST_F(ScreenLayerTest, FitsDialogsPanelAndRootToTheWindow) {
  data.write("ui/screens/create.rml",
             "<rml><head><style>body { width: 100%; height: 100%; }</style></head><body>"
             "<div id='root' style='position: absolute; left: 0; top: 0; width: 100%'>"
             "<div id='panel' style='height: 900px'/></div>"
             "<div id='mdlg' style='position: absolute; width: 1000px; height: 500px'/>"
             "<div id='seldlg' style='position: absolute; width: 600px; height: 400px'/>"
             "</body></rml>");
  context->SetDensityIndependentPixelRatio(1);
  context->SetDimensions({400, 300});
  ASSERT_TRUE(layer.show("create"));
  context->Update();
  layer.update(1);
  rml::Element* mdlg = byId("mdlg");
  auto transformOf = [](rml::Element* e) {
    const rml::PropertyValue* v = e->GetLocalProperty("transform");
    if (!v) return std::string("(unset)");
    return v->kind == rml::ValueKind::Keyword ? std::string("none") : v->text;
  };
  EXPECT_EQ(transformOf(mdlg), "scale(0.5000)");
  EXPECT_EQ(byId("root")->GetLocalProperty("height")->number, 300.0f);
  EXPECT_EQ(layer.keepVisibleFrames(), 44);

  // The root's new height takes effect at the next layout, the panel follows.
  context->SetDimensions({1280, 720});
  context->Update();
  layer.update(2);
  context->Update();
  layer.update(3);
  EXPECT_EQ(transformOf(byId("seldlg")), "none");
  EXPECT_EQ(transformOf(mdlg), "none");  // min(1254/1000, 691.2/500) is above 1
  // The panel, 900 px in a 720 px root: 0.98 × 720 / 900.
  EXPECT_EQ(transformOf(byId("panel")), "scale(0.7840)");

  // The keyboard shortens the root and marks it, never below 30 % of the height.
  struct KeyboardCase {
    float keyboard;
    float height;
    bool kb;
  };
  for (const KeyboardCase& c :
       {KeyboardCase{400, 320, true}, KeyboardCase{600, 216, true}, KeyboardCase{1, 719, false}}) {
    layer.fitRoot(c.keyboard);
    EXPECT_EQ(byId("root")->GetLocalProperty("height")->number, c.height) << c.keyboard;
    EXPECT_EQ(byId("root")->IsClassSet("kb"), c.kb) << c.keyboard;
  }
}

}  // namespace
}  // namespace vantrel::ui::test
