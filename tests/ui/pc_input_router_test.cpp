// The desktop input router over a started UI's document context, with a host
// that records what the router asks of it: presses start panel moves after
// 3 px and drags after 4 px of travel, drags end on drop targets, the world
// or nowhere, right clicks act on release over the pressed element, the wheel
// scrolls lists, typed text and editing keys reach a focused field, and the
// element under the cursor shows its tooltip.
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "pc/input_router.h"
#include "rml/context.h"
#include "rml/controls/form_controls.h"
#include "rml/dom/document.h"
#include "ui/src/integration/system_interface.h"
#include "ui_press_fixture.h"

namespace vantrel::ui::test {
namespace {

struct RecordingHost : pc::PcUiHost {
  rml::Context* ctx = nullptr;
  std::vector<std::string> calls;
  std::string payload;  // the host's own drag
  std::string moveHandleId = "handle";
  std::map<std::string, std::string> tips;  // element id -> markup

  rml::Context* pcContext() override { return ctx; }
  float pcScale() const override { return 2; }
  bool isInDocument(rml::Element* e) const override {
    return e && e->GetOwnerDocument() && e != e->GetOwnerDocument();
  }
  void pressed(rml::Element* e) override {
    calls.push_back("pressed " + (e ? e->GetId() : std::string("-")));
  }
  void pressEnded() override { calls.push_back("pressEnded"); }
  bool beginMove(rml::Element* e, float, float) override { return e && e->GetId() == moveHandleId; }
  void moveTo(float x, float y, float px, float py) override {
    calls.push_back("moveTo " + std::to_string(int(x)) + "," + std::to_string(int(y)) + " from " +
                    std::to_string(int(px)) + "," + std::to_string(int(py)));
  }
  void endMove() override { calls.push_back("endMove"); }
  std::string pickPayload() override { return payload; }
  int payloadIcon(const std::string&) override { return 9; }
  bool drop(const std::string& p, const std::string& t) override {
    calls.push_back("drop " + p + " > " + t);
    return true;
  }
  void clearDrag() override {
    calls.push_back("clearDrag");
    payload.clear();
  }
  bool dropAt(float, float, double) override {
    calls.push_back("dropAt");
    return true;
  }
  void dragStarted(const std::string& p) override { calls.push_back("dragStarted " + p); }
  void dragStopped() override { calls.push_back("dragStopped"); }
  void showGhost(int icon, float, float) override { calls.push_back("showGhost " + std::to_string(icon)); }
  void hideGhost() override { calls.push_back("hideGhost"); }
  std::string tooltipRml(rml::Element* e) override {
    auto it = tips.find(e ? e->GetId() : "");
    return it == tips.end() ? std::string() : it->second;
  }
  bool action(rml::Element* e, const std::string& verb) override {
    calls.push_back("action " + (e ? e->GetId() : std::string("-")) + " " + verb);
    return true;
  }
  bool called(const std::string& call) const {
    return std::find(calls.begin(), calls.end(), call) != calls.end();
  }
};

constexpr const char* kRouterDoc =
    "<rml><head><style>body { position: absolute; left: 0; top: 0; width: 600px; height: 400px; }"
    "div { position: absolute; } .scroll { overflow-y: auto; }</style></head><body>"
    "<div id='handle' style='left: 0; top: 0; width: 100px; height: 30px'/>"
    "<div id='src' data-drag='bag:14' data-icon='7' style='left: 0; top: 50px; width: 40px; height: 40px'/>"
    "<div id='pq' data-drag='pq:3' style='left: 50px; top: 50px; width: 40px; height: 40px'/>"
    "<div id='dst' data-drop='bag:20' style='left: 200px; top: 50px; width: 40px; height: 40px'/>"
    "<div id='rc' data-rclick='menu:1' style='left: 300px; top: 50px; width: 40px; height: 40px'/>"
    "<div id='wh' data-wheel='page' style='left: 400px; top: 50px; width: 40px; height: 40px'/>"
    "<div id='list' class='scroll' style='left: 0; top: 150px; width: 100px; height: 100px'>"
    "<div style='position: relative; height: 1000px'/></div>"
    "<div id='tipped' data-tip='' style='left: 200px; top: 150px; width: 40px; height: 40px'/>"
    "<input id='field' type='text' style='left: 300px; top: 150px; width: 200px; height: 30px'/>"
    "</body></rml>";

class RouterTest : public PressEngineTest {
 protected:
  void SetUp() override {
    PressEngineTest::SetUp();
    startScreens();
    host.ctx = ui.impl().context;
    doc = host.ctx->LoadDocumentFromMemory(kRouterDoc, "router-test");
    ASSERT_NE(doc, nullptr);
    doc->Show(rml::FocusFlag::None);
    host.ctx->Update();
    router = std::make_unique<pc::InputRouter>(host);
    router->attach(host.ctx);
  }
  void TearDown() override {
    router.reset();
    setUiClipboardHooks({});
    PressEngineTest::TearDown();
  }
  rml::Element* el(const char* id) { return doc->GetElementById(id); }

  RecordingHost host;
  rml::Document* doc = nullptr;
  std::unique_ptr<pc::InputRouter> router;
};

TEST_F(RouterTest, PanelMovesStartAfterThreePixelsOfTravel) {
  ASSERT_TRUE(router->press(0, 10, 10, 0, 0, false));
  EXPECT_EQ(router->state(), pc::InputRouter::State::MoveCandidate);
  EXPECT_TRUE(router->move(11, 11, 1, 0));  // |dx| + |dy| = 2
  EXPECT_FALSE(std::any_of(host.calls.begin(), host.calls.end(),
                           [](const std::string& c) { return c.starts_with("moveTo"); }));
  EXPECT_TRUE(router->move(12, 11, 1, 0));  // 3
  EXPECT_TRUE(host.called("moveTo 12,11 from 10,10"));
  EXPECT_EQ(router->heldButtons(), 1);
  EXPECT_TRUE(router->press(0, 40, 20, 1, 0, false));
  EXPECT_TRUE(host.called("endMove"));
  EXPECT_TRUE(host.called("pressEnded"));
  EXPECT_EQ(router->heldButtons(), 0);
  EXPECT_EQ(router->state(), pc::InputRouter::State::Idle);
}

TEST_F(RouterTest, DragsStartAfterFourPixelsAndDropOnTheTarget) {
  ASSERT_TRUE(router->press(0, 10, 60, 0, 0, false));
  EXPECT_EQ(router->state(), pc::InputRouter::State::DragCandidate);
  router->move(12, 61, 1, 0);  // 3 px: still a candidate
  EXPECT_EQ(router->state(), pc::InputRouter::State::DragCandidate);
  router->move(12, 62, 1, 0);  // 4 px
  ASSERT_EQ(router->state(), pc::InputRouter::State::Dragging);
  EXPECT_TRUE(router->dragging());
  EXPECT_TRUE(host.called("showGhost 7"));
  EXPECT_TRUE(host.called("dragStarted bag:14"));
  EXPECT_TRUE(el("src")->IsClassSet("dragsrc"));
  router->move(210, 60, 1, 0);
  EXPECT_TRUE(el("dst")->IsClassSet("drop"));
  // Shift on the release of a bag item over a bag slot splits the stack.
  router->press(0, 210, 60, 1, 1, false);
  EXPECT_TRUE(host.called("drop bag:14 > bag:20:shift"));
  EXPECT_TRUE(host.called("hideGhost"));
  EXPECT_TRUE(host.called("dragStopped"));
  EXPECT_FALSE(el("src")->IsClassSet("dragsrc"));
  EXPECT_FALSE(el("dst")->IsClassSet("drop"));
  EXPECT_FALSE(router->dragging());
}

TEST_F(RouterTest, DragsReleasedOffTargetsGoToTheGroundOrAreDiscarded) {
  struct Case {
    float pressX;
    float releaseX, releaseY;
    const char* expected;  // empty: no drop
  };
  const Case cases[] = {
      {10, 900, 600, "drop bag:14 > ground"},  // over the world
      {60, 900, 600, "drop pq:3 > discard"},   // a quick slot leaves the bar
      {60, 400, 300, "drop pq:3 > discard"},   // over the interface too
      {10, 50, 10, ""},                        // an item over the interface goes nowhere
      {10, 20, 60, ""},                        // back on itself: no drop
      {10, -1, -1, ""},                        // released outside the window: cancelled
  };
  for (const Case& c : cases) {
    host.calls.clear();
    router->press(0, c.pressX, 60, 0, 0, false);
    router->move(c.pressX + 10, 70, 1, 0);
    ASSERT_EQ(router->state(), pc::InputRouter::State::Dragging) << c.releaseX;
    router->move(c.releaseX, c.releaseY, 1, 0);
    router->press(0, c.releaseX, c.releaseY, 1, 0, false);
    const bool dropped = std::any_of(host.calls.begin(), host.calls.end(),
                                     [](const std::string& s) { return s.starts_with("drop "); });
    if (*c.expected) {
      EXPECT_TRUE(host.called(c.expected)) << c.expected;
    } else {
      EXPECT_FALSE(dropped) << c.pressX << " to " << c.releaseX;
    }
    EXPECT_TRUE(host.called("dragStopped"));
  }
}

TEST_F(RouterTest, PressesOverTheWorldAreNotTakenAndRightClicksActOnRelease) {
  EXPECT_FALSE(router->press(0, 900, 600, 0, 0, false));
  EXPECT_FALSE(router->press(2, 900, 600, 0, 0, false));
  EXPECT_EQ(router->heldButtons(), 0);
  EXPECT_TRUE(router->press(2, 10, 10, 0, 0, false));
  EXPECT_EQ(router->heldButtons(), 4);
  EXPECT_TRUE(router->press(2, 900, 600, 1, 0, false));

  // Released over the pressed element: its right-click verb runs.
  EXPECT_TRUE(router->press(1, 310, 60, 0, 0, false));
  EXPECT_TRUE(router->press(1, 320, 70, 1, 0, false));
  EXPECT_TRUE(host.called("action rc menu:1"));
  // Released elsewhere: nothing runs.
  host.calls.clear();
  router->press(1, 310, 60, 0, 0, false);
  router->press(1, 10, 60, 1, 0, false);
  EXPECT_FALSE(host.called("action rc menu:1"));
  // A right press during a host drag cancels it, even over the world.
  host.payload = "bag:2";
  EXPECT_TRUE(router->press(1, 900, 600, 0, 0, false));
  EXPECT_TRUE(host.called("clearDrag"));
}

TEST_F(RouterTest, WorldDropsOfTheHostDrag) {
  struct Case {
    const char* payload;
    const char* drop;  // empty: none
  };
  const Case cases[] = {{"bag:3", "drop bag:3 > ground"},
                        {"gear:5", "drop gear:5 > ground"},
                        {"pq:2", "drop pq:2 > discard"},
                        {"skill:SKILL_X", ""}};
  for (const Case& c : cases) {
    host.calls.clear();
    host.payload = c.payload;
    EXPECT_TRUE(router->dragging());
    EXPECT_TRUE(router->dropOnWorld());
    if (*c.drop) {
      EXPECT_TRUE(host.called(c.drop)) << c.payload;
    }
    EXPECT_EQ(host.calls.back(), "clearDrag") << c.payload;
  }
  EXPECT_FALSE(router->dragging());
  EXPECT_FALSE(router->dropOnWorld());
}

TEST_F(RouterTest, HoverAndDragTargetQueries) {
  EXPECT_TRUE(router->hoverAt(10, 10));
  EXPECT_FALSE(router->hoverAt(900, 600));
  EXPECT_TRUE(router->isDragOrDropAt(210, 60));
  EXPECT_TRUE(router->isDragOrDropAt(10, 60));
  EXPECT_FALSE(router->isDragOrDropAt(10, 10));
  // A move over the interface belongs to it; over the world only while a
  // button that went down over the interface is held.
  EXPECT_TRUE(router->move(10, 10, 0, 0));
  EXPECT_FALSE(router->move(900, 600, 0, 0));
}

TEST_F(RouterTest, WheelRunsVerbsAndScrollsListsUntilTheirEnd) {
  EXPECT_TRUE(router->wheel(1, 410, 60, 0));
  EXPECT_TRUE(host.called("action wh page:up"));
  EXPECT_TRUE(router->wheel(-1, 410, 60, 0));
  EXPECT_TRUE(host.called("action wh page:down"));
  EXPECT_FALSE(router->wheel(1, 900, 600, 0));

  rml::Element* list = el("list");
  // At the top an upward notch has nothing to scroll but is still taken.
  EXPECT_TRUE(router->wheel(1, 50, 200, 0));
  EXPECT_EQ(list->GetScrollTop(), 0);
  EXPECT_TRUE(router->wheel(-1, 50, 200, 0));  // 60 dp at 2 px per dp
  EXPECT_FLOAT_EQ(list->GetScrollTop(), 120);
  EXPECT_TRUE(router->wheel(0.5f, 50, 200, 0));
  EXPECT_FLOAT_EQ(list->GetScrollTop(), 60);
}

TEST_F(RouterTest, FocusedFieldTakesTypingAndClipboardKeys) {
  std::string clipboard;
  setUiClipboardHooks({[&](std::string& text) {
                         text = clipboard;
                         return true;
                       },
                       [&](const std::string& text) { clipboard = text; }});
  EXPECT_FALSE(router->textInput('a'));  // nothing focused
  EXPECT_FALSE(router->keyForFocusedInput("KeyA", true, 2));
  auto* field = dynamic_cast<rml::ElementFormControlInput*>(el("field"));
  ASSERT_NE(field, nullptr);
  ASSERT_TRUE(field->Focus());
  for (char c : std::string("hello")) EXPECT_TRUE(router->textInput(uint32_t(c)));
  EXPECT_EQ(field->GetValue(), "hello");
  EXPECT_TRUE(router->keyForFocusedInput("Backspace", true, 0));
  EXPECT_EQ(field->GetValue(), "hell");
  EXPECT_TRUE(router->keyForFocusedInput("KeyA", true, 2));  // Ctrl+A
  EXPECT_TRUE(router->keyForFocusedInput("KeyX", true, 2));  // Ctrl+X
  EXPECT_EQ(clipboard, "hell");
  EXPECT_EQ(field->GetValue(), "");
  EXPECT_TRUE(router->keyForFocusedInput("KeyV", true, 2));
  EXPECT_TRUE(router->keyForFocusedInput("KeyV", true, 2));
  EXPECT_EQ(field->GetValue(), "hellhell");
  // A plain letter key is the hotkeys' (typing arrives as text).
  EXPECT_FALSE(router->keyForFocusedInput("KeyI", true, 0));
  EXPECT_TRUE(router->keyForFocusedInput("Escape", true, 0));
  EXPECT_NE(host.ctx->GetFocusElement(), field);
  EXPECT_FALSE(router->textInput('x'));
  // A field of a hidden document takes nothing.
  ASSERT_TRUE(field->Focus());
  doc->Hide();
  EXPECT_FALSE(router->textInput('x'));
}

TEST_F(RouterTest, TooltipFollowsTheElementUnderTheCursor) {
  host.tips["tipped"] = "<b>Tip</b>";
  router->move(210, 160, 0, 0);
  router->updateTooltip(1280, 720);
  ASSERT_TRUE(router->tooltipShown());
  EXPECT_EQ(router->tooltipText(), "<b>Tip</b>");
  rml::Element* tip = router->tooltipElement();
  ASSERT_NE(tip, nullptr);
  host.ctx->Update();
  EXPECT_FLOAT_EQ(tip->GetAbsoluteOffset().x, 226);  // 16 px right of the cursor
  EXPECT_FLOAT_EQ(tip->GetAbsoluteOffset().y, 180);
  router->move(10, 10, 0, 0);
  router->updateTooltip(1280, 720);
  EXPECT_FALSE(router->tooltipShown());
  // A press hides it and no tooltip shows while the button is held.
  router->move(210, 160, 0, 0);
  router->updateTooltip(1280, 720);
  router->press(0, 210, 160, 0, 0, false);
  router->updateTooltip(1280, 720);
  EXPECT_FALSE(router->tooltipShown());
}

TEST_F(RouterTest, HostDragShowsItsGhostUntilItEnds) {
  host.payload = "bag:4";
  router->move(50, 50, 0, 0);
  router->updateTooltip(1280, 720);
  EXPECT_TRUE(host.called("showGhost 9"));
  host.payload.clear();
  router->updateTooltip(1280, 720);
  EXPECT_TRUE(host.called("hideGhost"));
}

}  // namespace
}  // namespace vantrel::ui::test
