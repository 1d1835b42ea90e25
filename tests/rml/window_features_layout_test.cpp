// The window features at the layout and style level, as tables: text
// segmentation, line breaking modes, anonymous flex items, auto margins,
// align-content, baseline fallbacks, text-overflow on right-to-left lines,
// box-shadow values, their cached pictures and their transitions. Text uses
// Liberation Mono at 10px, whose every glyph advances 6px.
#include <algorithm>

#include "rml/style/animation.h"
#include "rml/style/computed_style.h"
#include "rml/text/line_breaking.h"
#include "rml_fixture.h"

namespace vantrel::rml::test {
namespace {

constexpr const char* kWfMonoBody = "font-family: Liberation Mono; font-size: 10px; line-height: 10px;";

TEST(TextSegmentation, GraphemeBoundaries) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<size_t> boundaries;  // after each cluster
  };
  const Case cases[] = {
      {"ascii", "ab", {1, 2}},
      {"combining acute", "e\xCC\x81x", {3, 4}},
      {"crlf", "\r\na", {2, 3}},
      {"hangul jamo",
       "\xE1\x84\x80\xE1\x85\xA1\xE1\x86\xA8"
       "a",
       {9, 10}},
      {"emoji zwj sequence",
       "\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x92\xBB"
       "a",
       {11, 12}},
      {"emoji modifier",
       "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD"
       "a",
       {8, 9}},
      {"flags pair up", "\xF0\x9F\x87\xAF\xF0\x9F\x87\xB5\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7", {8, 16}},
      {"thai spacing vowel", "\xE0\xB8\x81\xE0\xB8\xB3", {6}},
      {"bad utf-8",
       "\xFF\xFE"
       "a",
       {1, 2, 3}},
  };
  for (const Case& c : cases) {
    std::vector<size_t> got;
    for (size_t i = 0; i < c.text.size();) got.push_back(i = nextGraphemeBoundary(c.text, i));
    EXPECT_EQ(got, c.boundaries) << c.name;
  }
}

TEST(TextSegmentation, LineBreakOpportunitiesAndDirection) {
  auto breaksOf = [](std::string_view text) {
    std::vector<BreakKind> kinds;
    findLineBreaks(text, kinds);
    std::vector<size_t> at;
    for (size_t i = 0; i < kinds.size(); ++i)
      if (kinds[i] != BreakKind::None) at.push_back(i);
    return at;
  };
  EXPECT_EQ(breaksOf("well-known name"), (std::vector<size_t>{5, 11}));
  EXPECT_EQ(breaksOf("Item 12, \"ok\"  x.y"), (std::vector<size_t>{5, 9, 15}));
  EXPECT_EQ(breaksOf("and/or a|b (c)d"), (std::vector<size_t>{4, 7, 9, 11}));
  // Between ideographs (3 bytes each), never before the closing punctuation.
  EXPECT_EQ(breaksOf("\xE4\xB8\xAD\xE6\x96\x87\xE3\x80\x82\xE5\xAD\x97"), (std::vector<size_t>{3, 9}));
  EXPECT_TRUE(breaksOf("x").empty());
  // A flag (two regional indicators) is never split, and does not stop the breaker.
  EXPECT_EQ(breaksOf("a \xF0\x9F\x87\xAF\xF0\x9F\x87\xB5 b"), (std::vector<size_t>{2, 11}));

  EXPECT_TRUE(isDefaultIgnorable(0x200B));
  EXPECT_TRUE(isDefaultIgnorable(0x200E));
  EXPECT_TRUE(isDefaultIgnorable(0xFEFF));
  EXPECT_TRUE(isDefaultIgnorable(0xE0001));
  EXPECT_FALSE(isDefaultIgnorable(' '));
  EXPECT_FALSE(isDefaultIgnorable(0x4E2D));

  EXPECT_TRUE(
      startsRightToLeft("\xE2\x80\x8F 12 \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D abc"));  // RLM, digits, Hebrew
  EXPECT_FALSE(startsRightToLeft("12 abc \xD7\xA9"));
  EXPECT_FALSE(startsRightToLeft("123"));
  EXPECT_TRUE(startsRightToLeft("\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85"));  // Arabic
}

// Every text run of the text child of `id`: its right edge from the element's left.
struct WfRuns {
  size_t count = 0;
  float widest = 0;
  std::vector<std::string> texts;
};

class WindowFeaturesLayout : public RmlTest {
 protected:
  WfRuns runsOf(Document* doc, const char* id) {
    WfRuns out;
    Element* e = doc->GetElementById(id);
    EXPECT_NE(e, nullptr);
    if (!e) return out;
    for (const auto& child : e->children()) {
      if (!child->isText()) continue;
      for (const TextRun& r : child->layout().runs) {
        ++out.count;
        out.widest = std::max(out.widest, child->layout().position.x + r.position.x + r.width);
        out.texts.push_back(r.text);
      }
    }
    return out;
  }
  Rect box(Document* doc, const char* id) {
    Element* e = doc->GetElementById(id);
    Vector2f at = e->GetAbsoluteOffset(BoxArea::Border);
    return {at.x, at.y, e->layout().size.x, e->layout().size.y};
  }
};

TEST_F(WindowFeaturesLayout, LineBreakingModes) {
  struct Case {
    const char* name;
    const char* style;
    std::string text;
    size_t lines;
    bool fits;  // no run wider than the 60 px box
  };
  const Case cases[] = {
      {"cjk wraps between ideographs", "",
       "\xE4\xB8\xAD\xE6\x96\x87\xE4\xB8\xAD\xE6\x96\x87\xE4\xB8\xAD\xE6\x96\x87\xE4\xB8\xAD\xE6\x96\x87\xE4"
       "\xB8\xAD\xE6\x96\x87",
       2, true},
      {"breaks after a hyphen", "", "aaaaa-bbbbb", 2, true},
      {"a long word overflows by default", "", std::string(20, 'w'), 1, false},
      {"break-all", "word-break: break-all;", "ab " + std::string(20, 'w'), 3, true},
      {"break-word", "word-break: break-word;", std::string(20, 'w'), 2, true},
      {"overflow-wrap anywhere", "overflow-wrap: anywhere;", std::string(20, 'w'), 2, true},
      {"overflow-wrap break-word", "overflow-wrap: break-word;", "ab " + std::string(20, 'w'), 3, true},
      {"nowrap keeps cjk on one line", "white-space: nowrap;",
       "\xE4\xB8\xAD\xE6\x96\x87\xE4\xB8\xAD\xE6\x96\x87\xE4\xB8\xAD\xE6\x96\x87\xE4\xB8\xAD\xE6\x96\x87\xE4"
       "\xB8\xAD\xE6\x96\x87",
       1, false},
  };
  ASSERT_TRUE(LoadFontFace("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", true));
  for (const Case& c : cases) {
    Document* doc =
        load(std::string("<rml><body style='") + kWfMonoBody + "'><div id='d' style='width: 60px; " +
             c.style + "'>" + c.text + "</div></body></rml>");
    WfRuns runs = runsOf(doc, "d");
    EXPECT_EQ(runs.count, c.lines) << c.name;
    EXPECT_EQ(runs.widest <= 60.01f, c.fits) << c.name << ": " << runs.widest;
    doc->Close();
    context->Update();
  }
  // The hyphen stays at the end of the first line; break-word keeps every letter.
  Document* doc = load(std::string("<rml><body style='") + kWfMonoBody +
                       "'><div id='h' style='width: 60px;'>aaaaa-bbbbb</div>"
                       "<div id='w' style='width: 60px; word-break: break-word;'>" +
                       std::string(25, 'w') + "</div></body></rml>");
  EXPECT_EQ(runsOf(doc, "h").texts, (std::vector<std::string>{"aaaaa-", "bbbbb"}));
  EXPECT_EQ(runsOf(doc, "w").texts, (std::vector<std::string>{"wwwwwwwwww", "wwwwwwwwww", "wwwww"}));
}

TEST_F(WindowFeaturesLayout, TextRunsOfFlexContainersAreAnonymousItems) {
  Document* doc =
      load(std::string("<rml><body style='") + kWfMonoBody +
           "'><div id='row' style='display: flex; width: 200px;'>ab<div id='mid' style='width: 20px;'></div>"
           "cd</div>"
           "<div id='gap' style='display: flex; width: 200px;'>   <div id='only' style='width: 20px;'></div> "
           " </div>"
           "<div id='centre' style='display: flex; width: 200px; height: 40px; justify-content: center; "
           "align-items: center;'>abcd</div></body></rml>");
  Rect row = box(doc, "row");
  Element* rowEl = doc->GetElementById("row");
  const LayoutBox& first = rowEl->children()[0]->layout();
  const LayoutBox& last = rowEl->children()[2]->layout();
  ASSERT_EQ(first.runs.size(), 1u);
  EXPECT_EQ(first.position.x + first.runs[0].position.x, 0);
  EXPECT_EQ(box(doc, "mid").x - row.x, 12);  // after "ab"
  EXPECT_EQ(last.position.x + last.runs[0].position.x, 32);
  EXPECT_EQ(row.height, 10);
  // White space alone makes no item.
  EXPECT_EQ(box(doc, "only").x, box(doc, "gap").x);
  EXPECT_FALSE(doc->GetElementById("gap")->children()[0]->layout().laidOut);
  // Justified and aligned like any item: 24 px of text centred in 200 x 40.
  const LayoutBox& text = doc->GetElementById("centre")->children()[0]->layout();
  ASSERT_EQ(text.runs.size(), 1u);
  EXPECT_EQ(text.position.x + text.runs[0].position.x, 88);
  EXPECT_EQ(text.position.y + text.runs[0].position.y, 15);
}

TEST_F(WindowFeaturesLayout, AutoMarginsInFlexLinesAndBlocks) {
  struct Case {
    const char* name;
    const char* container;
    const char* item;
    Vector2f expected;  // item position in the container
  };
  const Case cases[] = {
      {"left auto goes to the end", "", "margin-left: auto;", {170, 0}},
      {"both auto centre", "", "margin: 0 auto;", {85, 0}},
      {"auto margins take the space before justify-content",
       "justify-content: flex-end;",
       "margin-right: auto;",
       {0, 0}},
      {"cross auto margins centre", "align-items: flex-start;", "margin: auto;", {85, 40}},
      {"top auto goes to the bottom", "", "margin-top: auto;", {0, 80}},
      {"column top auto", "flex-direction: column;", "margin-top: auto; margin-left: auto;", {170, 80}},
  };
  for (const Case& c : cases) {
    Document* doc =
        load(std::string("<rml><body><div id='c' style='display: flex; width: 200px; height: 100px; ") +
             c.container + "'><div id='i' style='width: 30px; height: 20px; " + c.item +
             "'></div></div></body></rml>");
    Rect cb = box(doc, "c"), ib = box(doc, "i");
    EXPECT_EQ(ib.x - cb.x, c.expected.x) << c.name;
    EXPECT_EQ(ib.y - cb.y, c.expected.y) << c.name;
    doc->Close();
    context->Update();
  }
  // Blocks: a fixed width pushed right by one auto margin; max-width centred.
  Document* doc = load(
      "<rml><body><div style='width: 300px;'>"
      "<div id='r' style='width: 100px; margin-left: auto;'>x</div>"
      "<div id='m' style='max-width: 100px; margin: 0 auto;'>x</div>"
      "<div id='f' style='margin: 0 auto;'>x</div></div></body></rml>");
  EXPECT_EQ(box(doc, "r").x, 200);
  EXPECT_EQ(box(doc, "m").x, 100);
  EXPECT_EQ(box(doc, "m").width, 100);
  EXPECT_EQ(box(doc, "f").x, 0);  // an auto width fills the line
  EXPECT_EQ(box(doc, "f").width, 300);
}

TEST_F(WindowFeaturesLayout, AlignContentSharesTheCrossSpace) {
  // Four 60 x 20 items in a 130 x 100 wrapping row: two lines, 60 px free.
  struct Case {
    const char* value;
    float secondLineTop;
    float firstLineTop;
  };
  const Case cases[] = {{"flex-start", 20, 0},    {"flex-end", 80, 60},     {"center", 50, 30},
                        {"space-between", 80, 0}, {"space-around", 65, 15}, {"stretch", 50, 0}};
  for (const Case& c : cases) {
    std::string items;
    for (int i = 0; i < 4; ++i)
      items += "<div id='i" + std::to_string(i) + "' style='width: 60px; height: 20px;'></div>";
    Document* doc =
        load(std::string("<rml><body><div id='c' style='display: flex; flex-wrap: wrap; width: 130px; "
                         "height: 100px; align-content: ") +
             c.value + ";'>" + items + "</div></body></rml>");
    float top = box(doc, "c").y;
    EXPECT_EQ(box(doc, "i0").y - top, c.firstLineTop) << c.value;
    EXPECT_EQ(box(doc, "i2").y - top, c.secondLineTop) << c.value;
    doc->Close();
    context->Update();
  }
}

TEST_F(WindowFeaturesLayout, BaselineFallbacks) {
  // A box without text aligns by its bottom margin edge; a column ignores baseline.
  Document* doc = load(
      std::string("<rml><body style='") + kWfMonoBody +
      "'><div id='row' style='display: flex; align-items: baseline;'>"
      "<div id='empty' style='width: 10px; height: 30px; margin-bottom: 4px;'></div>"
      "<div id='text'>ab</div></div>"
      "<div id='col' style='display: flex; flex-direction: column; align-items: baseline; width: 100px;'>"
      "<div id='c1' style='width: 10px; height: 5px;'></div></div></body></rml>");
  const FontFaceHandle* f = GetFontEngine().GetFontFaceHandle("liberation mono", false, 400, 10);
  const TextRun& run = doc->GetElementById("text")->children()[0]->layout().runs.at(0);
  const float textBaseline = box(doc, "text").y + run.position.y + run.baseline;
  EXPECT_EQ(textBaseline, box(doc, "empty").bottom() + 4);
  EXPECT_GT(f->metrics().ascent, 0);
  EXPECT_EQ(box(doc, "c1").x, box(doc, "col").x);
}

TEST_F(WindowFeaturesLayout, EllipsisGoesLeftOnRightToLeftLines) {
  Document* doc = load(
      std::string("<rml><body style='") + kWfMonoBody +
      "'><div id='ltr' style='width: 60px; white-space: nowrap; overflow: hidden; text-overflow: ellipsis;'>"
      "abcdefghijklmnop</div>"
      "<div id='rtl' style='width: 60px; white-space: nowrap; overflow: hidden; text-overflow: ellipsis;'>"
      "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D "
      "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D</div>"
      "<div id='clip' style='width: 60px; white-space: nowrap; overflow: hidden;'>abcdefghijklmnop</div>"
      "<div id='visible' style='width: 60px; white-space: nowrap; text-overflow: "
      "ellipsis;'>abcdefghijklmnop</div>"
      "</body></rml>");
  const std::string dots = "\xE2\x80\xA6";
  WfRuns ltr = runsOf(doc, "ltr");
  ASSERT_EQ(ltr.count, 2u);
  EXPECT_EQ(ltr.texts[0], "abcdefghi");  // 9 x 6 px, and the ellipsis's 6 px
  EXPECT_EQ(ltr.texts[1], dots);
  const auto& rtl = doc->GetElementById("rtl")->children()[0]->layout().runs;
  ASSERT_EQ(rtl.size(), 2u);
  EXPECT_EQ(rtl[1].text, dots);
  EXPECT_EQ(rtl[1].position.x, 0);
  EXPECT_EQ(rtl[0].position.x, 6);
  EXPECT_LE(rtl[0].position.x + rtl[0].width, 60);
  // text-align: end puts a left-to-right line right and a right-to-left one left.
  Document* aligned = load(std::string("<rml><body style='") + kWfMonoBody +
                           "'><div id='e1' style='width: 60px; text-align: end;'>ab</div>"
                           "<div id='e2' style='width: 60px; text-align: end;'>\xD7\xA9\xD7\x9C</div>"
                           "<div id='s2' style='width: 60px; text-align: start;'>\xD7\xA9\xD7\x9C</div></body></rml>");
  auto runX = [&](const char* id) { return aligned->GetElementById(id)->children()[0]->layout().position.x; };
  EXPECT_EQ(runX("e1"), 48);
  EXPECT_EQ(runX("e2"), 0);
  EXPECT_EQ(runX("s2"), 48);
  // Without ellipsis, or without clipping, the text is left whole.
  EXPECT_EQ(runsOf(doc, "clip").texts, std::vector<std::string>{"abcdefghijklmnop"});
  EXPECT_EQ(runsOf(doc, "visible").texts, std::vector<std::string>{"abcdefghijklmnop"});
}

TEST_F(WindowFeaturesLayout, ScrollBarsReserveTheirRoom) {
  const std::string sheet =
      "<head><style>scrollbarvertical { width: 10px; } scrollbarhorizontal { height: 10px; }"
      ".row { height: 20px; }</style></head>";
  Document* doc = load("<rml>" + sheet +
                       "<body>"
                       "<div id='always' style='width: 100px; height: 100px; overflow-y: scroll;'><div "
                       "id='a1' class='row'></div></div>"
                       "<div id='fits' style='width: 100px; max-height: 100px; overflow-y: auto;'><div "
                       "id='f1' class='row'></div></div>"
                       "<div id='wide' style='width: 100px; overflow-x: auto;'><div id='w1' class='row' "
                       "style='width: 300px;'></div></div>"
                       "</body></rml>");
  EXPECT_EQ(box(doc, "a1").width, 90);     // scroll: always reserved
  EXPECT_EQ(box(doc, "f1").width, 100);    // auto and nothing overflows: no bar
  EXPECT_EQ(box(doc, "wide").height, 30);  // the horizontal bar adds its height to an auto height
}

TEST(BoxShadowStyle, ValuesParseAndClamp) {
  struct Case {
    const char* value;
    size_t count;
    BoxShadow first;
  };
  const Colour text{255, 255, 255, 255};
  const Case cases[] = {
      {"0dp 0dp 0dp 1dp #ffd978", 1, {0, 0, 0, 1, {0xff, 0xd9, 0x78, 255}, false}},
      {"inset 0 0 0 1dp #000000aa", 1, {0, 0, 0, 1, {0, 0, 0, 0xaa}, true}},
      {"0dp 0dp 0dp 2dp #d7b25a, 0dp 0dp 6dp 0dp #d7b25a", 2, {0, 0, 0, 2, {0xd7, 0xb2, 0x5a, 255}, false}},
      {"0 2dp 6dp #00000073", 1, {0, 2, 6, 0, {0, 0, 0, 0x73}, false}},
      {"3px 4px", 1, {3, 4, 0, 0, text, false}},                          // no colour: the text colour
      {"1px 1px 5000px red", 1, {1, 1, 64, 0, {255, 0, 0, 255}, false}},  // blur clamped
      {"1px", 0, {}},                                                     // one length is not a shadow
      {"1px 1px 1px 1px 1px red", 0, {}},
      {"1px 1px red blue", 0, {}},
      {"none", 0, {}},
  };
  for (const Case& c : cases) {
    Declarations out;
    std::string error;
    ASSERT_TRUE(parseProperty("box-shadow", c.value, out, error)) << c.value;
    ComputedStyle style;
    StyleContext ctx;
    applyProperty(style, PropertyId::BoxShadow, out[0].value, style, ctx);
    ASSERT_EQ(style.paint.boxShadows.size(), c.count) << c.value;
    if (c.count) {
      EXPECT_EQ(style.paint.boxShadows[0], c.first) << c.value;
    }
  }
}

TEST(BoxShadowStyle, TransitionsBlendShadowLists) {
  std::vector<BoxShadow> none;
  std::vector<BoxShadow> ring{{0, 0, 0, 2, {200, 100, 0, 255}, false}};
  auto mid = std::get<std::vector<BoxShadow>>(interpolate(none, ring, 0.5f));
  ASSERT_EQ(mid.size(), 1u);
  EXPECT_FLOAT_EQ(mid[0].spread, 1);
  EXPECT_EQ(mid[0].colour.a, 128);
  std::vector<BoxShadow> inset{{0, 0, 0, 2, {200, 100, 0, 255}, true}};
  // Outer against inset does not blend: it steps at the half.
  EXPECT_FALSE(std::get<std::vector<BoxShadow>>(interpolate(ring, inset, 0.4f))[0].inset);
  EXPECT_TRUE(std::get<std::vector<BoxShadow>>(interpolate(ring, inset, 0.6f))[0].inset);
}

TEST_F(WindowFeaturesLayout, ShadowPicturesAreMadeOncePerShape) {
  Document* doc = load(
      "<rml><body><div id='s' style='width: 40px; height: 30px; box-shadow: 0 2px 6px #000000;'></div>"
      "<div id='t' style='width: 40px; height: 30px; box-shadow: 0 2px 6px #ff0000;'></div></body></rml>");
  context->Render();
  EXPECT_EQ(render.generated, 1);  // both boxes share one picture, tinted apart
  context->Render();
  context->Render();
  EXPECT_EQ(render.generated, 1);
  doc->GetElementById("t")->SetProperty("box-shadow", "0 2px 12px #ff0000");
  context->Update();
  context->Render();
  EXPECT_EQ(render.generated, 2);
  std::string dump = context->lastDisplayList().dump();
  EXPECT_NE(dump.find("shadow 0,0 40x30 0 2 6 0 #000000ff"), std::string::npos) << dump;
}

}  // namespace
}  // namespace vantrel::rml::test
