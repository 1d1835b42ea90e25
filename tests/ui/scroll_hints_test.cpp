// Scroll hints over "scroll" and "hscroll" areas: when they appear, which edges
// they mark, their sizes in dp, the horizontal thumb, and the memo that keeps
// an unchanged area from being rewritten.
#include "ui/src/framework/scroll_hints.h"

#include <gtest/gtest.h>

#include "rml/context.h"
#include "rml/dom/document.h"
#include "rml/style/property.h"
#include "window_fixture.h"

namespace vantrel::ui::test {
namespace {

class ScrollHintsTest : public WindowEngineTest {
 protected:
  // One area in a positioned frame with a border and padding; `area` is its
  // inline style, `content` the inner content's.
  rml::Document* load(const std::string& cls, const std::string& area, const std::string& content) {
    document = context->LoadDocumentFromMemory(
        "<rml><head><style>body { font-family: Liberation Sans; font-size: 14px; margin: 0; }"
        "div { display: block; }</style></head><body>"
        "<div style='height: 20px;'/>"
        "<div id='frame' style='position: relative; border: 3px; padding: 5px; width: 700px;'>"
        "<div id='area' class='" +
            cls + "' style='margin-left: 10px; overflow: auto; " + area + "'><div style='" + content +
            "'/></div><div id='after' style='height: 10px;'/></div></body></rml>",
        "hints.rml");
    document->Show(rml::FocusFlag::None);
    context->Update();
    return document;
  }
  rml::Element* areaElement() { return document->GetElementById("area"); }
  rml::Element* hint() {
    rml::Element* next = areaElement()->GetNextSibling();
    return next && next->IsClassSet("sh") ? next : nullptr;
  }
  static bool shown(const rml::Element* e) {
    const rml::PropertyValue* v = e->GetLocalProperty("display");
    return v && v->keyword == int(rml::Display::Block);
  }
  static float length(const rml::Element* e, const char* name) {
    const rml::PropertyValue* v = e->GetLocalProperty(name);
    EXPECT_NE(v, nullptr) << name;
    return v ? v->number : -1;
  }
  std::string key() {
    const std::string* k = hint()->findAttribute("data-k");
    return k ? *k : "(none)";
  }

  rml::Document* document = nullptr;
};

TEST_F(ScrollHintsTest, VerticalEdgesFollowTheScrollPosition) {
  load("scroll", "height: 300px; width: 200px;", "height: 900px;");
  struct Case {
    float scroll;
    bool start, end;  // fades and chevrons at each edge
  } cases[] = {{0, false, true}, {300, true, true}, {600, true, false}, {1, false, true}, {599, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scroll);
    areaElement()->SetScrollTop(c.scroll);
    updateScrollHints(document, 1, 0);
    ASSERT_NE(hint(), nullptr);
    EXPECT_TRUE(shown(hint()));
    EXPECT_EQ(shown(hint()->GetChild(0)), c.start);
    EXPECT_EQ(shown(hint()->GetChild(3)), c.start);
    EXPECT_EQ(shown(hint()->GetChild(1)), c.end);
    EXPECT_EQ(shown(hint()->GetChild(4)), c.end);
    EXPECT_FALSE(shown(hint()->GetChild(2)));  // no track on vertical areas
  }
  // The hint lies exactly over the area and never takes the pointer.
  context->Update();
  const rml::Vector2f at = hint()->GetAbsoluteOffset(rml::BoxArea::Border);
  const rml::Vector2f want = areaElement()->GetAbsoluteOffset(rml::BoxArea::Border);
  EXPECT_FLOAT_EQ(at.x, want.x);
  EXPECT_FLOAT_EQ(at.y, want.y);
  EXPECT_FLOAT_EQ(hint()->GetOffsetHeight(), 300);
  EXPECT_EQ(context->GetElementAtPoint({want.x + 100, want.y + 10})->GetOwnerDocument(), document);
  EXPECT_NE(context->GetElementAtPoint({want.x + 100, want.y + 10})->GetParentNode(), hint());
  EXPECT_FALSE(hint()->IsClassSet("scroll"));
}

TEST_F(ScrollHintsTest, SizesScaleWithTheDpRatio) {
  load("scroll", "height: 300px; width: 200px;", "height: 900px;");
  updateScrollHints(document, 2, 0);
  rml::Element* h = hint();
  ASSERT_NE(h, nullptr);
  EXPECT_FLOAT_EQ(length(h->GetChild(0), "height"), 44);
  EXPECT_FLOAT_EQ(length(h->GetChild(1), "height"), 44);
  for (int i : {3, 4}) {
    rml::Element* chevron = h->GetChild(i);
    EXPECT_FLOAT_EQ(length(chevron, "width"), 14);
    EXPECT_FLOAT_EQ(length(chevron, "height"), 14);
    EXPECT_FLOAT_EQ(length(chevron, "margin-left"), -7);
  }
  EXPECT_FLOAT_EQ(length(h->GetChild(3), "border-top-width"), 4);
  EXPECT_FLOAT_EQ(length(h->GetChild(3), "border-left-width"), 4);
  EXPECT_FLOAT_EQ(length(h->GetChild(4), "border-bottom-width"), 4);
  EXPECT_FLOAT_EQ(length(h->GetChild(4), "border-right-width"), 4);
  EXPECT_EQ(h->GetChild(4)->GetLocalProperty("border-top-width"), nullptr);
  EXPECT_FLOAT_EQ(length(h->GetChild(3), "top"), 9);
  EXPECT_FLOAT_EQ(length(h->GetChild(4), "bottom"), 9);
}

TEST_F(ScrollHintsTest, OnlyAreasThatOverflowEnoughGetAHint) {
  struct Case {
    const char* title;
    float d;
    std::string area, content;
    bool hint;
  } cases[] = {
      {"2 d of overflow", 2, "height: 300px;", "height: 304px;", false},
      {"2.1 d of overflow", 2, "height: 300px;", "height: 304.2px;", true},
      {"under 40 d high", 2, "height: 79px;", "height: 900px;", false},
      {"40 d high", 2, "height: 80px;", "height: 900px;", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    load("scroll", c.area, c.content);
    updateScrollHints(document, c.d, 0);
    EXPECT_EQ(hint() != nullptr, c.hint);
    document->Close();
    context->Update();
  }
}

TEST_F(ScrollHintsTest, HiddenHintsComeBackWhenTheAreaOverflowsAgain) {
  load("scroll", "height: 300px;", "height: 900px;");
  updateScrollHints(document, 1, 0);
  ASSERT_NE(hint(), nullptr);
  const std::string drawn = key();
  EXPECT_EQ(drawn, "15,5,690,300,10,0,900");  // inside the frame's padding box

  areaElement()->GetChild(0)->SetProperty("height", "100px");
  context->Update();
  updateScrollHints(document, 1, 0);
  EXPECT_FALSE(shown(hint()));
  EXPECT_EQ(key(), "");

  // The same state as before is drawn again in full.
  areaElement()->GetChild(0)->SetProperty("height", "900px");
  context->Update();
  updateScrollHints(document, 1, 0);
  EXPECT_TRUE(shown(hint()));
  EXPECT_EQ(key(), drawn);
  EXPECT_EQ(document->GetElementsByClassName("sh").size(), 1u);
}

TEST_F(ScrollHintsTest, AnUnchangedAreaIsWrittenOnceAndOnlyEveryThirdTick) {
  load("scroll", "height: 300px;", "height: 900px;");
  updateScrollHints(document, 1, 3);
  ASSERT_NE(hint(), nullptr);
  // A second call with nothing changed leaves the hint's styles alone.
  hint()->SetProperty("left", "1px");
  updateScrollHints(document, 1, 6);
  EXPECT_FLOAT_EQ(length(hint(), "left"), 1);

  areaElement()->SetScrollTop(600);
  updateScrollHints(document, 1, 4);  // not a third tick: nothing
  EXPECT_TRUE(shown(hint()->GetChild(1)));
  updateScrollHints(document, 0, 0);  // no scale: nothing
  updateScrollHints(nullptr, 1, 0);
  EXPECT_TRUE(shown(hint()->GetChild(1)));
  updateScrollHints(document, 1, 6);
  EXPECT_FALSE(shown(hint()->GetChild(1)));
  EXPECT_FLOAT_EQ(length(hint(), "left"), 15);
}

TEST_F(ScrollHintsTest, HorizontalAreasShowATrackAndThumb) {
  load("hscroll", "width: 400px; height: 60px;", "width: 1600px; height: 10px;");
  areaElement()->SetScrollLeft(600);
  updateScrollHints(document, 1, 0);
  rml::Element* h = hint();
  ASSERT_NE(h, nullptr);
  rml::Element* track = h->GetChild(2);
  EXPECT_TRUE(shown(track));
  EXPECT_FLOAT_EQ(length(track, "width"), 394);
  EXPECT_FLOAT_EQ(length(track, "left"), 3);
  EXPECT_FLOAT_EQ(length(track, "top"), 55);
  EXPECT_FLOAT_EQ(length(track->GetChild(0), "width"), 98.5f);
  EXPECT_FLOAT_EQ(length(track->GetChild(0), "left"), 147.8f);  // 147.75 to one decimal
  EXPECT_FLOAT_EQ(length(h->GetChild(0), "width"), 22);         // fades run across
  EXPECT_FLOAT_EQ(length(h->GetChild(3), "left"), 4.5f);
  EXPECT_FLOAT_EQ(length(h->GetChild(4), "right"), 4.5f);
  // Both classes: treated as vertical (listed twice, no track).
  load("scroll hscroll", "height: 300px;", "height: 900px;");
  updateScrollHints(document, 1, 0);
  ASSERT_NE(hint(), nullptr);
  EXPECT_FALSE(shown(hint()->GetChild(2)));
  EXPECT_EQ(document->GetElementsByClassName("sh").size(), 1u);
}

}  // namespace
}  // namespace vantrel::ui::test
