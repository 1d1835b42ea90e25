// Offset parents and offsets: which box an element's position is measured from,
// for boxes in the flow, positioned boxes, scrolled content and transforms.
#include "rml_fixture.h"

namespace vantrel::rml::test {
namespace {

constexpr const char* kOffsets =
    "<rml><head><style>"
    "body{margin:0; padding:0;}"
    "div{display:block;}"
    "#outer{margin:10px 0 0 20px; border:2px; padding:5px; width:300px; height:200px;}"
    "#inner{margin-left:7px; margin-top:3px; height:20px;}"
    "#rel{position:relative; left:30px; top:40px; border:4px; padding:6px; width:200px; height:100px;}"
    "#plain{padding:8px; height:60px;}"
    "#abs{position:absolute; left:11px; top:12px; width:10px; height:10px;}"
    "#free{position:absolute; left:50px; top:60px; width:10px; height:10px;}"
    "#turned{transform:translate(100px, 50px) rotate(30deg); margin-left:9px; height:30px;}"
    "#underturn{margin-left:4px; height:10px;}"
    "#list{overflow:auto; height:50px; width:100px;}"
    ".row{height:40px;}"
    "</style></head><body>"
    "<div id='outer'><div id='inner'/></div>"
    "<div id='rel'><div id='plain'><div id='abs'/></div></div>"
    "<div id='free'/>"
    "<div id='turned'><div id='underturn'/></div>"
    "<div id='list'><div class='row'/><div class='row'/><div class='row' id='third'/></div>"
    "</body></rml>";

TEST_F(RmlTest, OffsetParentsAndOffsetsFollowTheLayoutBoxes) {
  Document* doc = load(kOffsets);
  struct Case {
    const char* id;
    const char* parent;  // id of the offset parent; "" for the document
    float left, top;
  };
  // outer at (20,10); inner inside its border (2) and padding (5) plus its margins.
  // rel below outer (10 + 214) moved by 30,40; abs against rel's padding box (border 4).
  // turned follows rel's flow place (224 + 120; the relative shift moves rel alone) and
  // keeps its layout position: its transform moves only what is drawn.
  const Case cases[] = {
      {"outer", "", 20, 10},    {"inner", "outer", 14, 10},    {"rel", "", 30, 264},
      {"plain", "rel", 10, 10}, {"abs", "rel", 15, 16},        {"free", "", 50, 60},
      {"turned", "", 9, 344},   {"underturn", "turned", 4, 0},
  };
  for (const Case& c : cases) {
    Element* e = doc->GetElementById(c.id);
    ASSERT_NE(e, nullptr) << c.id;
    Element* parent = e->GetOffsetParent();
    ASSERT_NE(parent, nullptr) << c.id;
    if (*c.parent)
      EXPECT_EQ(parent->GetId(), c.parent) << c.id;
    else
      EXPECT_EQ(parent, doc) << c.id;
    EXPECT_FLOAT_EQ(e->GetOffsetLeft(), c.left) << c.id;
    EXPECT_FLOAT_EQ(e->GetOffsetTop(), c.top) << c.id;
    // The offset and the parent's border box together give the absolute position.
    Vector2f at = e->GetAbsoluteOffset(BoxArea::Border);
    Vector2f from = parent->GetAbsoluteOffset(BoxArea::Border);
    EXPECT_FLOAT_EQ(at.x, from.x + c.left) << c.id;
    EXPECT_FLOAT_EQ(at.y, from.y + c.top) << c.id;
  }
}

TEST_F(RmlTest, OffsetsOfScrolledContentMoveWithTheScroll) {
  Document* doc = load(kOffsets);
  Element* third = doc->GetElementById("third");
  EXPECT_FLOAT_EQ(third->GetOffsetTop(), 80);
  doc->GetElementById("list")->SetScrollTop(30);
  EXPECT_FLOAT_EQ(third->GetOffsetTop(), 50);
  EXPECT_EQ(third->GetOffsetParent()->GetId(), "list");
}

TEST_F(RmlTest, DocumentsAndDetachedElementsHaveNoOffsetParent) {
  Document* doc = load(kOffsets);
  EXPECT_EQ(doc->GetOffsetParent(), nullptr);
  std::unique_ptr<Element> detached =
      doc->GetElementById("outer")->GetParentNode()->RemoveChild(doc->GetElementById("outer"));
  ASSERT_NE(detached, nullptr);
  EXPECT_EQ(detached->GetOffsetParent(), nullptr);
  // Its child still measures from it.
  EXPECT_EQ(detached->GetElementById("inner")->GetOffsetParent(), detached.get());
}

}  // namespace
}  // namespace vantrel::rml::test
