// HUD formatting helpers and the HUD view's element operations on a small
// laid-out document: bars, grid cells, stacked rows, collected rectangles
// (pixels to dp), the occupied areas and the cached id lookup.
#include "ui/src/integration/hud_format.h"

#include <gtest/gtest.h>

#include "rml/context.h"
#include "rml/core.h"
#include "rml/dom/document.h"
#include "ui/src/hud/hud_view.h"

namespace vantrel::ui::test {
namespace {

class HudFormatTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rml::Initialise();
    ASSERT_TRUE(rml::LoadFontFace("/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf", true));
    context = rml::CreateContext("hud", {400, 300});
    ASSERT_NE(context, nullptr);
    doc =
        context->LoadDocumentFromMemory(R"(<rml><body style="font-family: Liberation Sans; font-size: 10px;">
      <div id="bar" style="position: absolute; left: 0; top: 0; width: 200px; height: 10px;">
        <div id="fill" style="height: 10px;"/></div>
      <div id="bartext"/>
      <div id="row0" style="position: absolute;"/><div id="row1" style="position: absolute;"/>
      <div id="box" style="position: absolute; left: 10px; top: 20px; width: 40px; height: 30px;"/>
      <div id="hidden" class="hidden" style="position: absolute; width: 40px; height: 30px;"/>
      <div id="none" style="display: none; width: 40px; height: 30px;"/>
      <div style="display: none;"><div id="inner" style="width: 40px; height: 30px;"/></div>
      <div id="flat" style="position: absolute; width: 40px; height: 0;"/>
    </body></rml>)",
                                        "hud.rml");
    ASSERT_NE(doc, nullptr);
    doc->Show(rml::FocusFlag::None);
    context->Update();
    view.root = doc;
  }
  void TearDown() override { rml::Shutdown(); }

  static std::pair<float, rml::Unit> length(rml::Element* e, const char* property) {
    const rml::PropertyValue* v = e->GetLocalProperty(property);
    if (!v) return {-1, rml::Unit::None};
    return {v->number, v->unit};
  }

  rml::Context* context = nullptr;
  rml::Document* doc = nullptr;
  HudView view;
  HudFormatter hud{view};
};

TEST_F(HudFormatTest, BarsWritePercentWidthAndValueText) {
  hud.hudSetBar("fill", "bartext", 57.4f, 100);
  EXPECT_EQ(length(view.element("fill"), "width"), std::make_pair(57.f, rml::Unit::Percent));
  EXPECT_EQ(view.element("bartext")->GetInnerRML(), "57 / 100");
  context->Update();
  EXPECT_EQ(view.element("fill")->GetBoxSize().x, 114);

  hud.hudSetBar("fill", "bartext", 30, 0);
  EXPECT_EQ(length(view.element("fill"), "width"), std::make_pair(0.f, rml::Unit::Percent));
  EXPECT_EQ(view.element("bartext")->GetInnerRML(), "\u2014");

  hud.hudSetBar("fill", "bartext", 2.5f, 3);  // 83.33% rounds to 83
  EXPECT_EQ(length(view.element("fill"), "width"), std::make_pair(83.f, rml::Unit::Percent));
  EXPECT_EQ(view.element("bartext")->GetInnerRML(), "3 / 3");
  hud.hudSetBar("missing", "missing too", 1, 2);  // nothing to write, nothing breaks

  struct Case {
    float value, maximum, percent;
  };
  for (Case c : {Case{150, 100, 100}, Case{5, 0, 0}, Case{50, 200, 25}, Case{-5, 10, 0}, Case{5, -1, 0}})
    EXPECT_EQ(hudPercent(c.value, c.maximum), c.percent) << c.value << " of " << c.maximum;
}

TEST_F(HudFormatTest, LengthTexts) {
  struct Case {
    int columns, index;
    const char* left;
    const char* top;
  };
  const Case cases[] = {
      {3, 7, "19.00rem", "38.00rem"},
      {3, 0, "0.00rem", "0.00rem"},
      {4, 11, "57.00rem", "38.00rem"},
      {0, 7, "0.00rem", "133.00rem"},  // no columns counts as one
  };
  for (const Case& c : cases) {
    hud.columns = c.columns;
    EXPECT_EQ(hud.hudGridLeft(c.index), c.left) << c.columns << " " << c.index;
    EXPECT_EQ(hud.hudGridTop(c.index), c.top) << c.columns << " " << c.index;
  }
  EXPECT_EQ(hud.hudLength(12.5f), "12.500dp");
  hud.unit = "rem";
  EXPECT_EQ(hud.hudLength(3), "3.000rem");
  EXPECT_EQ(pxText(3.14159f), "3.1px");
  EXPECT_EQ(pxText(-2.25f), "-2.2px");

  hud.hudStackTop("row0", 30);
  hud.hudStackTop("nothing here", 30);
  hud.hudStackTop("row1", 30);
  EXPECT_EQ(length(view.element("row0"), "top"), std::make_pair(0.f, rml::Unit::Rem));
  EXPECT_EQ(length(view.element("row1"), "top"), std::make_pair(60.f, rml::Unit::Rem));
  EXPECT_EQ(hud.stackOffset, 90);

  hud.names = {"a", "bc"};
  EXPECT_TRUE(hud.hudListHas("bc"));
  EXPECT_FALSE(hud.hudListHas("b"));
  EXPECT_FALSE(hud.hudListHas(nullptr));
}

TEST_F(HudFormatTest, CollectedRectanglesAreShownBoxesInDp) {
  hud.uiScale = 2;
  for (const char* id : {"box", "hidden", "none", "inner", "flat", "absent"})
    hud.hudCollectRect(view.element(id));
  hud.hudCollectRect(nullptr);
  ASSERT_EQ(hud.rects.size(), 1u);
  EXPECT_EQ(hud.rects[0].x, 5);
  EXPECT_EQ(hud.rects[0].y, 10);
  EXPECT_EQ(hud.rects[0].width, 20);
  EXPECT_EQ(hud.rects[0].height, 15);

  hud.setDisplayed(view.element("box"), false);
  context->Update();
  hud.hudCollectRect(view.element("box"));
  EXPECT_EQ(hud.rects.size(), 1u);
  hud.setDisplayed(view.element("box"), true);
  context->Update();
  hud.hudCollectRect(view.element("box"));
  EXPECT_EQ(hud.rects.size(), 2u);
}

TEST_F(HudFormatTest, BlockedOnlyByAreasItReallyOverlaps) {
  hud.firstPanel = {0, 0, 10, 10};
  hud.listPanel = {100, 0, 20, 0};
  hud.listRows = 2;                     // 98 high
  hud.secondPanel = {300, 300, 0, 50};  // no width: takes no part
  hud.callerRect = {50, 50, 10, 10};
  hud.featurePanel1 = {200, 0, 10, 10};
  hud.featurePanel2 = {200, 100, 10, 10};
  struct Case {
    HudRect rect;
    bool panel1Shown, blocked;
  };
  const Case cases[] = {
      {{10, 0, 5, 5}, false, false},   // touches the first panel's right edge
      {{-5, 10, 5, 5}, false, false},  // touches its bottom-left corner
      {{9.5f, 9.5f, 5, 5}, false, true}, {{100, 97, 1, 1}, false, true},  // inside the list panel's 98 rows
      {{100, 98, 1, 1}, false, false},   {{300, 310, 5, 5}, false, false},
      {{55, 55, 1, 1}, false, true},     {{201, 1, 1, 1}, false, false},  // the feature is not shown
      {{201, 1, 1, 1}, true, true},      {{201, 101, 1, 1}, true, false},
  };
  for (const Case& c : cases) {
    hud.featurePanel1Shown = c.panel1Shown;
    EXPECT_EQ(hud.hudRectBlocked(c.rect), c.blocked) << c.rect.x << "," << c.rect.y;
  }
  hud.listRows = 0;
  EXPECT_FALSE(hud.hudRectBlocked({100, 0, 1, 1}));
  hud.featurePanel2Shown = true;
  EXPECT_TRUE(hud.hudRectBlocked({201, 101, 1, 1}));
}

TEST_F(HudFormatTest, ViewLookupsAreKeptAndSettersSkipMissingElements) {
  EXPECT_EQ(view.element("later"), nullptr);
  doc->GetElementById("box")->SetInnerRML("<div id=\"later\"/>");
  EXPECT_NE(doc->GetElementById("later"), nullptr);
  EXPECT_EQ(view.element("later"), nullptr);  // the miss was kept
  rml::Element* box = view.element("box");
  EXPECT_EQ(view.element("box"), box);
  view.setStyle(nullptr, "width", "1px");
  view.setRml(nullptr, "text");
  view.setRml(box, "<b>&");
  EXPECT_EQ(box->GetInnerRML(), "&lt;b&gt;&amp;");

  HudView unbound;
  EXPECT_EQ(unbound.element("box"), nullptr);
  unbound.root = doc;
  EXPECT_EQ(unbound.element("box"), nullptr);  // answered before it was bound
}

}  // namespace
}  // namespace vantrel::ui::test
