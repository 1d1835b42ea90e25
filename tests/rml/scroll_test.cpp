// Scroll containers: metrics, clamping setters, the generated scroll bar
// elements and their pointer behaviour, wheel default scrolling, scroll into view.
#include "rml_fixture.h"

namespace vantrel::rml::test {
namespace {

class ScrollTest : public RmlTest {
protected:
  void SetUp() override {
    RmlTest::SetUp();
    doc = load("<rml><head><style>"
               "body { font-family: Liberation Mono; font-size: 10px; }"
               "#list { position: absolute; left: 0; top: 0; overflow-y: auto; width: 100px; height: 50px; }"
               "#list div { height: 20px; }"
               "scrollbarvertical { width: 10px; }"
               "sliderarrowdec, sliderarrowinc { height: 5px; }"
               "</style></head><body><div id='list'>"
               "<div id='i0'/><div id='i1'/><div id='i2'/><div id='i3'/><div id='i4'/></div></body></rml>");
    list = doc->GetElementById("list");
  }
  Element* part(const char* tag) { return list->scrollbar(0)->QuerySelector(tag); }

  Document* doc = nullptr;
  Element* list = nullptr;
};

TEST_F(ScrollTest, MetricsAndClampedSetters) {
  EXPECT_EQ(list->GetScrollHeight(), 100);
  EXPECT_EQ(list->GetClientHeight(), 50);
  struct Case {
    float set, expect;
  } cases[] = {{20, 20}, {1000, 50}, {-7, 0}, {std::numeric_limits<float>::quiet_NaN(), 0}};
  for (const Case& c : cases) {
    list->SetScrollTop(c.set);
    EXPECT_EQ(list->GetScrollTop(), c.expect) << c.set;
  }
  list->SetScrollTop(30);
  EXPECT_EQ(doc->GetElementById("i2")->GetAbsoluteOffset().y, 10);  // 40 - 30
  list->SetScrollLeft(5);  // nothing overflows sideways
  EXPECT_EQ(list->GetScrollLeft(), 0);
}

TEST_F(ScrollTest, ScrollOffsetMovesHitTestingWithoutRelayout) {
  uint64_t laid = doc->stats().boxesLaidOut;
  list->SetScrollTop(40);
  context->Update();
  EXPECT_EQ(doc->stats().boxesLaidOut, laid);
  EXPECT_EQ(context->GetElementAtPoint({20, 5}), doc->GetElementById("i2"));  // 40..60 shown at 0..20
  // Content scrolled below the container is clipped away.
  list->SetScrollTop(0);
  Element* below = context->GetElementAtPoint({20, 70});  // i3 would be at 60..80
  ASSERT_NE(below, nullptr);
  EXPECT_EQ(below->GetTagName(), "body");
}

TEST_F(ScrollTest, ScrollBarPartsAreLaidOutAlongTheEdge) {
  Element* bar = list->scrollbar(0);
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(bar->layout().laidOut);
  EXPECT_EQ(bar->GetAbsoluteOffset(), (Vector2f{90, 0}));
  EXPECT_EQ(bar->GetBoxSize(), (Vector2f{10, 50}));
  EXPECT_EQ(part("slidertrack")->GetAbsoluteOffset().y, 5);
  EXPECT_EQ(part("slidertrack")->GetOffsetHeight(), 40);
  // Half the content is visible: the slider is half the track.
  EXPECT_EQ(part("sliderbar")->GetOffsetHeight(), 20);
  EXPECT_EQ(part("sliderbar")->GetAbsoluteOffset().y, 5);
  list->SetScrollTop(50);
  EXPECT_EQ(part("sliderbar")->GetAbsoluteOffset().y, 25);
  // The horizontal bar has no thickness in this sheet and is not shown.
  EXPECT_FALSE(list->scrollbar(1)->layout().laidOut);
  // The bars are hit-testable and sit above the content.
  EXPECT_EQ(context->GetElementAtPoint({95, 30}), part("sliderbar"));
  EXPECT_EQ(context->GetElementAtPoint({95, 10}), part("slidertrack"));
  EXPECT_EQ(context->GetElementAtPoint({95, 2}), part("sliderarrowdec"));
}

TEST_F(ScrollTest, PointerDrivesArrowsTrackAndSliderDrag) {
  auto press = [&](int x, int y) {
    context->ProcessMouseMove(x, y, 0);
    context->ProcessMouseButtonDown(0, 0);
    context->ProcessMouseButtonUp(0, 0);
  };
  press(95, 47);  // increase arrow: one step of 40dp
  EXPECT_EQ(list->GetScrollTop(), 40);
  press(95, 2);  // decrease arrow
  EXPECT_EQ(list->GetScrollTop(), 0);
  press(95, 40);  // track below the slider: a page
  EXPECT_EQ(list->GetScrollTop(), 50);

  list->SetScrollTop(0);
  context->ProcessMouseMove(95, 10, 0);
  context->ProcessMouseButtonDown(0, 0);
  context->ProcessMouseMove(95, 20, 0);  // 10 of the 20 free track pixels
  EXPECT_EQ(list->GetScrollTop(), 25);
  context->ProcessMouseMove(95, 200, 0);
  EXPECT_EQ(list->GetScrollTop(), 50);
  context->ProcessMouseButtonUp(0, 0);
  context->ProcessMouseMove(95, 10, 0);  // released: no more dragging
  EXPECT_EQ(list->GetScrollTop(), 50);
}

TEST_F(ScrollTest, WheelScrollsTheNearestContainerUnlessStopped) {
  context->ProcessMouseMove(20, 20, 0);
  context->ProcessMouseWheel(1, 0);
  EXPECT_EQ(list->GetScrollTop(), 40);
  context->ProcessMouseWheel(1, 0);
  EXPECT_EQ(list->GetScrollTop(), 50);

  struct Stop : EventListener {
    void ProcessEvent(Event& e) override { e.StopPropagation(); }
  } stop;
  list->AddEventListener("mousescroll", &stop);
  context->ProcessMouseWheel(-1, 0);
  EXPECT_EQ(list->GetScrollTop(), 50);
  list->RemoveEventListener("mousescroll", &stop);
}

TEST_F(ScrollTest, ScrollIntoViewTakesTheNearestEdge) {
  doc->GetElementById("i4")->ScrollIntoView();  // 80..100: bottom edge to the view's bottom
  EXPECT_EQ(list->GetScrollTop(), 50);
  doc->GetElementById("i1")->ScrollIntoView();  // 20..40: top edge to the view's top
  EXPECT_EQ(list->GetScrollTop(), 20);
  doc->GetElementById("i2")->ScrollIntoView();  // already shown
  EXPECT_EQ(list->GetScrollTop(), 20);
}

TEST_F(ScrollTest, DroppingOverflowRemovesTheBars) {
  list->SetProperty("overflow-y", "visible");
  context->Update();
  EXPECT_FALSE(list->hasScrollbars());
  EXPECT_EQ(doc->GetElementById("i0")->GetBoxSize().x, 100);
}

}  // namespace
}  // namespace vantrel::rml::test
