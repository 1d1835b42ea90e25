// The paint order hit tests walk is kept per document between calls: it must
// answer exactly as a freshly built one after every kind of change (moves,
// inserts, removals, z-index, transforms, pointer-events, scrolling), and it
// must not be rebuilt while nothing changes.
#include <functional>

#include "rml/dom/factory.h"
#include "rml_fixture.h"

namespace vantrel::rml::test {
namespace {

std::string hitOrderId(Element* e) {
  if (!e) return "(none)";
  return e->GetTagName() == "body" ? "body" : e->GetId();
}

constexpr const char* kHitOrderDoc =
    "<rml><head><style>.box { position: absolute; top: 0; width: 50px; height: 50px; }</style></head><body>"
    "<div id='a' class='box' style='left: 0'/>"
    "<div id='b' class='box' style='left: 100px'/>"
    "<div id='list' style='position: absolute; left: 0; top: 100px; width: 100px; height: 50px; overflow: "
    "auto'>"
    "<div id='row1' style='height: 50px'/><div id='row2' style='height: 50px'/></div>"
    "</body></rml>";

TEST_F(RmlTest, KeptHitOrderFollowsEveryChange) {
  struct Case {
    const char* what;
    std::function<void(Document&)> change;
    bool update;  // run the context's update before hitting
    Vector2f at;
    const char* expect;
  };
  const Case cases[] = {
      {"move by style",
       [](Document& d) { d.GetElementById("a")->SetProperty("left", "200px"); },
       true,
       {210, 10},
       "a"},
      {"moved away from the old place", [](Document&) {}, false, {10, 10}, "body"},
      {"insert on top",
       [](Document& d) {
         auto e = d.CreateElement("div");
         e->SetId("c");
         e->SetClassNames("box");
         e->SetProperty("left", "100px");
         d.AppendChild(std::move(e));
       },
       true,
       {110, 10},
       "c"},
      {"z-index lifts the lower one",
       [](Document& d) { d.GetElementById("b")->SetProperty("z-index", "5"); },
       true,
       {110, 10},
       "b"},
      {"pointer-events none lets the point through",
       [](Document& d) { d.GetElementById("b")->SetProperty("pointer-events", "none"); },
       true,
       {110, 10},
       "c"},
      {"transform moves the hit box",
       [](Document& d) { d.GetElementById("c")->SetProperty("transform", "translate(300px, 0)"); },
       true,
       {410, 10},
       "c"},
      {"removal without an update is never hit",
       [](Document& d) { d.RemoveChild(d.GetElementById("c")); },
       false,
       {410, 10},
       "body"},
      {"scrolling shows the second row",
       [](Document& d) { d.GetElementById("list")->SetScrollTop(50); },
       false,
       {10, 110},
       "row2"},
  };
  Document* doc = load(kHitOrderDoc);
  EXPECT_EQ(hitOrderId(context->GetElementAtPoint({10, 110})), "row1");
  for (const Case& c : cases) {
    c.change(*doc);
    if (c.update) context->Update();
    EXPECT_EQ(hitOrderId(context->GetElementAtPoint(c.at)), c.expect) << c.what;
    // A fresh order built now gives the same topmost item as the kept one.
    PaintOrder fresh;
    buildPaintOrder(*doc, fresh);
    const PaintOrder& kept = doc->hitTestOrder();
    ASSERT_EQ(kept.items.size(), fresh.items.size()) << c.what;
    for (size_t i = 0; i < kept.items.size(); ++i) {
      EXPECT_EQ(kept.items[i].element, fresh.items[i].element) << c.what << " item " << i;
      EXPECT_EQ(kept.items[i].at.x, fresh.items[i].at.x) << c.what << " item " << i;
      EXPECT_EQ(kept.items[i].at.y, fresh.items[i].at.y) << c.what << " item " << i;
    }
  }
}

TEST_F(RmlTest, KeptHitOrderIsBuiltOnceWhileNothingChanges) {
  Document* doc = load(kHitOrderDoc);
  context->GetElementAtPoint({10, 10});
  const uint64_t builds = doc->hitTestOrderBuilds();
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(hitOrderId(context->GetElementAtPoint({110, 10})), "b");
    context->Update();  // nothing changed: no style or layout work
  }
  EXPECT_EQ(doc->hitTestOrderBuilds(), builds);
  doc->GetElementById("b")->SetProperty("left", "300px");
  context->Update();
  EXPECT_EQ(hitOrderId(context->GetElementAtPoint({310, 10})), "b");
  EXPECT_EQ(doc->hitTestOrderBuilds(), builds + 1);
}

}  // namespace
}  // namespace vantrel::rml::test
