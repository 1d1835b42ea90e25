// Pointer input through the context: click synthesis, its cancellation by a
// mouse leave, hover/active chains, event phases, and focus moves.
#include "rml_fixture.h"

namespace vantrel::rml::test {
namespace {

struct Recorder : EventListener {
  void ProcessEvent(Event& e) override {
    Element* t = e.GetTargetElement();
    log.push_back(e.GetType() + "@" + (e.GetCurrentElement()->GetId().empty() ? e.GetCurrentElement()->GetTagName()
                                                                              : e.GetCurrentElement()->GetId()) +
                  "<" + (!t ? "gone" : t->GetId().empty() ? t->GetTagName() : t->GetId()));
    mouseX = e.GetParameter<float>("mouse_x", -1);
  }
  std::vector<std::string> log;
  float mouseX = -1;
};

// Destroys the test context (and its documents) before the listeners declared
// ahead of it go out of scope: listeners must outlive what they listen to.
struct ContextCloser {
  ~ContextCloser() { RemoveContext("test"); }
};

const char* kDoc = R"(<rml><head><style>
  body { font-family: Liberation Mono; font-size: 10px; line-height: 20px; }
  #btn { position: absolute; left: 10px; top: 10px; width: 100px; height: 40px; }
  #other { position: absolute; left: 200px; top: 10px; width: 50px; height: 50px; }
  #ghost { position: absolute; left: 200px; top: 10px; width: 50px; height: 50px; pointer-events: none; }
  #btn:hover { width: 120px; }
</style></head><body>
<div id="btn" data-action="go"><span id="label">Go now</span></div><div id="other"></div><div id="ghost"></div>
</body></rml>)";

TEST_F(RmlTest, ClickBubblesFromSpanToDocumentListener) {
  Recorder rec;
  ContextCloser closer;
  Document* doc = load(kDoc);
  doc->AddEventListener("click", &rec);
  context->ProcessMouseMove(15, 15, 0);  // over the span's text
  ASSERT_EQ(context->GetHoverElement()->GetId(), "label");
  context->ProcessMouseButtonDown(0, 0);
  context->ProcessMouseButtonUp(0, 0);
  ASSERT_EQ(rec.log, (std::vector<std::string>{"click@body<label"}));
  EXPECT_EQ(rec.mouseX, 15);
  // The app's walk up to data-action finds the div.
  Element* e = context->GetHoverElement();
  while (e && !e->HasAttribute("data-action")) e = e->GetParentNode();
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->GetId(), "btn");
}

TEST_F(RmlTest, NoClickWithoutPressOrAfterLeaveOrElsewhere) {
  Recorder rec;
  ContextCloser closer;
  Document* doc = load(kDoc);
  doc->AddEventListener("click", &rec);
  struct Step {
    const char* what;
    std::function<void()> run;
  } cases[] = {
      {"leave between down and up", [&] {
         context->ProcessMouseMove(20, 20, 0);
         context->ProcessMouseButtonDown(0, 0);
         context->ProcessMouseLeave();
         context->ProcessMouseMove(20, 20, 0);
         context->ProcessMouseButtonUp(0, 0);
       }},
      {"up on another element", [&] {
         context->ProcessMouseMove(20, 20, 0);
         context->ProcessMouseButtonDown(0, 0);
         context->ProcessMouseMove(220, 20, 0);
         context->ProcessMouseButtonUp(0, 0);
       }},
      {"up without down", [&] {
         context->ProcessMouseMove(20, 20, 0);
         context->ProcessMouseButtonUp(0, 0);
       }},
  };
  for (auto& c : cases) {
    rec.log.clear();
    c.run();
    EXPECT_TRUE(rec.log.empty()) << c.what;
    context->ProcessMouseLeave();
  }
}

TEST_F(RmlTest, HoverAndActiveCoverTheChainAndRestyle) {
  Document* doc = load(kDoc);
  Element* btn = doc->GetElementById("btn");
  Element* label = doc->GetElementById("label");
  context->ProcessMouseMove(15, 15, 0);
  EXPECT_TRUE(label->IsPseudoClassSet("hover"));
  EXPECT_TRUE(btn->IsPseudoClassSet("hover"));
  EXPECT_TRUE(doc->IsPseudoClassSet("hover"));
  context->Update();
  EXPECT_EQ(btn->GetOffsetWidth(), 120);  // #btn:hover
  context->ProcessMouseButtonDown(0, 0);
  EXPECT_TRUE(btn->IsPseudoClassSet("active"));
  EXPECT_TRUE(label->IsPseudoClassSet("active"));
  context->ProcessMouseLeave();
  EXPECT_FALSE(btn->IsPseudoClassSet("active"));
  EXPECT_FALSE(btn->IsPseudoClassSet("hover"));
  context->Update();
  EXPECT_EQ(btn->GetOffsetWidth(), 100);
  // pointer-events: none lets the element below take the pointer.
  context->ProcessMouseMove(220, 20, 0);
  EXPECT_EQ(context->GetHoverElement()->GetId(), "other");
}

TEST_F(RmlTest, CaptureTargetBubbleOrderAndStopPropagation) {
  struct Stopper : EventListener {
    void ProcessEvent(Event& e) override { e.StopPropagation(); }
  } stop;
  Recorder rec;
  ContextCloser closer;
  Document* doc = load(kDoc);
  Element* btn = doc->GetElementById("btn");
  Element* label = doc->GetElementById("label");
  doc->AddEventListener("ping", &rec, true);
  btn->AddEventListener("ping", &rec);
  label->AddEventListener("ping", &rec);
  doc->AddEventListener("ping", &rec);
  label->DispatchEvent("ping", {});
  EXPECT_EQ(rec.log, (std::vector<std::string>{"ping@body<label", "ping@label<label", "ping@btn<label", "ping@body<label"}));

  btn->AddEventListener("ping", &stop);
  rec.log.clear();
  label->DispatchEvent("ping", {});
  EXPECT_EQ(rec.log.size(), 3u);  // the document's bubble listener is not reached
}

TEST_F(RmlTest, CrashListenerDestroysClickTarget) {
  struct Wiper : EventListener {
    void ProcessEvent(Event& e) override { e.GetCurrentElement()->SetInnerRML("<div>new</div>"); }
  } wiper;
  Recorder rec;
  ContextCloser closer;
  Document* doc = load(kDoc);
  doc->GetElementById("btn")->AddEventListener("click", &wiper);
  doc->AddEventListener("click", &rec);
  context->ProcessMouseMove(15, 15, 0);
  context->ProcessMouseButtonDown(0, 0);
  context->ProcessMouseButtonUp(0, 0);
  EXPECT_EQ(doc->GetElementById("label"), nullptr);
  EXPECT_EQ(rec.log, (std::vector<std::string>{"click@body<gone"}));  // still bubbles; the target reads as gone
  EXPECT_EQ(context->GetHoverElement(), nullptr);
}

TEST_F(RmlTest, PressOnAControlFocusesItAndElsewhereMovesFocusAway) {
  Document* doc = load("<rml><body><input id='in' style='position:absolute; left:0; top:0; width:50px; height:20px'/>"
                       "<div id='d' style='position:absolute; left:100px; top:0; width:50px; height:20px'/></body></rml>");
  context->ProcessMouseMove(5, 5, 0);
  context->ProcessMouseButtonDown(0, 0);
  EXPECT_EQ(context->GetFocusElement()->GetId(), "in");
  EXPECT_TRUE(doc->GetElementById("in")->IsPseudoClassSet("focus"));
  context->ProcessMouseButtonUp(0, 0);
  context->ProcessMouseMove(105, 5, 0);
  context->ProcessMouseButtonDown(0, 0);
  EXPECT_EQ(context->GetFocusElement(), doc);
  EXPECT_FALSE(doc->GetElementById("in")->IsPseudoClassSet("focus"));
}

TEST_F(RmlTest, DocumentsStackByBodyZIndexThenPullToFront) {
  Document* a = load("<rml><body style='z-index: 10'><div style='position:absolute;left:0;top:0;width:10px;height:10px' id='a'/></body></rml>");
  Document* b = load("<rml><body style='z-index: 0'><div style='position:absolute;left:0;top:0;width:10px;height:10px' id='b'/></body></rml>");
  Document* c = load("<rml><body style='z-index: 10'><div style='position:absolute;left:0;top:0;width:10px;height:10px' id='c'/></body></rml>");
  context->Update();
  EXPECT_EQ(context->GetDocument(0), b);
  EXPECT_EQ(context->GetDocument(2), c);
  EXPECT_EQ(context->GetElementAtPoint({5, 5})->GetId(), "c");
  a->PullToFront();
  context->Update();
  EXPECT_EQ(context->GetDocument(2), a);
  EXPECT_EQ(context->GetElementAtPoint({5, 5})->GetId(), "a");
  a->Hide();
  EXPECT_EQ(context->GetElementAtPoint({5, 5})->GetId(), "c");
}

}  // namespace
}  // namespace vantrel::rml::test
